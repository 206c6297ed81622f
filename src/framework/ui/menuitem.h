#pragma once

#include <QString>
#include <memory>
#include <vector>

class QAction;
class QObject;

namespace fw {

// The kinds of menu item; the platform decides where the three special kinds
// are shown (the application menu on macOS).
enum class MenuKind { Plain, AppleMenuItem, PrefsMenuItem, QuitMenuItem };

// One menu or item of the menu bar. A caption of "-" makes a separator; an
// "&" marks the next letter as the access key. Shortcuts are written
// "Cmd+<key>": the Command key, which is Ctrl here.
class MenuItem {
public:
    MenuItem(const QString& name, MenuKind kind, const QString& caption, const QString& shortcut,
             bool autoEnable, QObject* actionOwner);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const QString& Name() const { return name_; }
    MenuKind Kind() const { return kind_; }
    QString Text() const;
    void SetText(const QString& caption);
    const QString& KeyboardShortcut() const { return shortcut_; }
    bool IsSeparator() const;

    // Whether the item enables itself each time the menus are brought up to
    // date; the front window's enabling event may then change Enabled.
    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool on) { autoEnable_ = on; }
    bool Enabled() const;
    void SetEnabled(bool enabled);

    int Count() const { return static_cast<int>(children_.size()); }
    // The child at a 0-based index; OutOfBoundsException outside.
    MenuItem& Item(int index) const;
    // This item or one below it with that name, or nullptr.
    MenuItem* Find(const QString& name);
    void Append(std::unique_ptr<MenuItem> child);

    QAction& Action() const { return *action_; }

private:
    QString name_;
    MenuKind kind_;
    QString shortcut_;
    bool autoEnable_;
    QAction* action_;
    std::vector<std::unique_ptr<MenuItem>> children_;
};

} // namespace fw
