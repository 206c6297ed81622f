#pragma once

#include "framework/ui/menuitem.h"

#include <QObject>
#include <QPointer>
#include <span>
#include <string_view>

class QKeyEvent;
class QKeySequence;
class QWidget;

namespace fw {

class Window;

// One row of a menu bar's table: a menu (menu is nullptr) or an item of the
// menu named by menu, in the order they appear.
struct MenuRow {
    const char* menu;
    const char* name;
    MenuKind kind;
    const char* caption;
    const char* shortcut; // nullptr or "" for none
    bool autoEnable;
};

// The row of the named menu or item in a menu table. Used in constant
// expressions, where a name the table lacks stops the build.
consteval int MenuIndex(std::span<const MenuRow> rows, std::string_view name) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::string_view(rows[i].name) == name)
            return static_cast<int>(i);
    }
    throw "no menu or item of that name in the menu table";
}

// The application's menu bar, built from a table. Every window that shows it
// gets menus of its own over the same items, so an item's state is the same
// everywhere. Before a menu is shown, and before a shortcut acts, every item
// is enabled by its AutoEnable and then the front window's
// Event_EnableMenuItems runs. A chosen item runs the front window's handler
// of that name; without one, the Quit item quits and the Edit items cut,
// copy, paste or clear in the focused text field. A shortcut that nothing
// would carry out reaches the window as an ordinary key instead. The bar
// never holds the keyboard while none of its menus is open: a key then goes
// to the window, as on the platform the program was made for.
class MenuBar : public QObject {
    Q_OBJECT
public:
    explicit MenuBar(std::span<const MenuRow> rows, QObject* parent = nullptr);
    ~MenuBar() override;

    // The menus, from left to right.
    int Count() const { return static_cast<int>(menus_.size()); }
    MenuItem& Item(int index) const;
    // The menu or item of that name at any depth; NilObjectException if none.
    MenuItem& Child(const QString& name) const;
    MenuItem* Find(const QString& name) const;
    // The menu or item made from that row of the table (see MenuIndex).
    MenuItem& Row(int index) const;

    // Shows the bar in the window.
    void AttachTo(Window& window);
    void UpdateEnabling(Window* front);

    // The bar every window shows, set by the application object.
    static MenuBar* ApplicationMenuBar();
    static void SetApplicationMenuBar(MenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void append(const MenuRow& row);
    void choose(MenuItem& item);
    bool canCarryOut(const MenuItem& item, Window* front) const;
    MenuItem* itemForKey(const QKeyEvent& key) const;
    bool handBackKey(QWidget& bar, const QKeyEvent& key);

    std::vector<std::unique_ptr<MenuItem>> menus_;
    std::vector<MenuItem*> rows_;
    bool handingBack_ = false;
};

} // namespace fw
