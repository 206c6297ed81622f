#pragma once

#include "framework/core/errors.h"
#include "framework/ui/control.h"
#include "framework/ui/windowtable.h"

#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <span>
#include <type_traits>
#include <vector>

namespace fw {

struct ControlRow;
class PushButton;
class WindowContent;

// A sheet is modal to the whole program while it is open. A movable modal
// dialog is too, with a title bar but no close box, and it opens over the
// window it belongs to. A drawer is shown only within another window (see
// ShowWithin).
enum class FrameKind { Document, Sheet, MovableModal, Drawer };

// A window's own properties, applied by its Layout.
struct WindowProperties {
    QString title;
    int width = 300; // of the content area, below the menu bar
    int height = 200;
    FrameKind frame = FrameKind::Document;
    bool closeButton = true;
    bool minimizeButton = false;
    bool menuBar = true; // shows the application's menu bar
    QColor background;   // invalid: the platform's window background
    QPixmap backdrop;    // drawn at the top left, beneath the controls
    bool visible = true; // shown once it is built
};

// The base of every window of the program. A window is not resizable; its
// controls lie at fixed positions in its content area. A window class is
// reached through its single-instance accessor (see singleinstance.h), which
// builds it: the constructor only sets the initial values of its properties,
// and Build does the rest in a fixed order.
class Window : public QMainWindow {
    Q_OBJECT
public:
    Window();
    ~Window() override;

    // Layout, CreateControls, AddMenuHandlers, the controls' Open handlers
    // in the order the controls were made, Event_Open, and last showing the
    // window when it is visible and still open.
    void Build();

    // Shows the window and brings it to the front; a drawer shows within
    // the window it was last shown within.
    void Show();
    // Shows a drawer within parent: against the parent's bottom edge, as
    // wide as it. The drawer moves, hides and shows with its parent and
    // closes when the parent closes. Showing it raises its Activate event.
    // Where the program cannot place windows, the drawer is a window of its
    // own with a title bar, over its parent where the compositor puts it.
    void ShowWithin(Window& parent);
    // Makes the window modal to owner: while it is open, owner takes no
    // input. Nothing without an owner. Layout calls it, before the window's
    // properties are applied.
    void SetModalTo(QWidget* owner);
    // Closes the window: Event_Close runs, the single instance is released
    // and the window is destroyed once control returns to the event loop.
    // Where the window had the keyboard, the window it is modal to or shows
    // within takes it back, else the front window.
    void Close();
    bool IsOpen() const { return !closed_; }
    // Redraws the whole window at once.
    void Refresh();

    QString Title() const { return windowTitle(); }
    // The position of the window's top left corner (below the title bar) on
    // the screen.
    int Left() const;
    int Top() const;
    // The height of the content area, which a drawer cut short has less of
    // than its properties gave it.
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    // Puts the top left corner at topLeft, or as near to it as keeps the
    // whole window, frame and all, inside the screen's available area.
    void PlaceAt(QPoint topLeft);

    WindowContent& Content() const { return *content_; }

    // The control of that name and kind; NilObjectException when none.
    template <class T> T& FindControl(const QString& name) const;

    // Accepts drops of the registered file type of that name (or Mac type)
    // anywhere on the window, while TakesDrops answers true; NilObjectException
    // for an unknown name.
    void AcceptFileDrop(const QString& fileTypeName);
    // Whether a drop on the window would be taken now. A window that refuses
    // drops for a while answers false meanwhile, and the drag source sees
    // every drag refused.
    virtual bool TakesDrops() const { return true; }

    // Menu handlers, found by the item's name when the item is chosen while
    // this window is the front window. A drawer has its parent's.
    void AddMenuHandler(const QString& itemName, std::function<void()> handler);
    bool HasMenuHandler(const QString& itemName) const;
    void RunMenuHandler(const QString& itemName);

    // The window the user works in: the active one, else the one most
    // recently shown or activated. nullptr when none is open.
    static Window* Front();
    // The open windows, front first.
    static QList<Window*> OpenWindows();

    // The window's events. The Boolean results tell that the event was
    // handled; the framework does nothing more with it.
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    // Each time the window becomes the active one.
    virtual void Event_Activate() {}
    virtual bool Event_KeyDown(const QString& key);
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_DropObject(const QStringList& paths);
    virtual void Event_EnableMenuItems() {}

    // Framework use: presses that no control took, and the hook by which
    // the single-instance accessor learns that this window has closed.
    void DeliverMouseDown(QPoint at, Qt::KeyboardModifiers modifiers);
    void SetInstanceRelease(std::function<void()> release) { release_ = std::move(release); }

protected:
    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void AddMenuHandlers() {}

    void ApplyWindowProperties(const WindowProperties& properties);
    // Makes the controls of the table in its order. A row's "inside" must
    // name a control made by an earlier row. The controls of the window's
    // one layout table are then reached by their row (TableControl).
    void CreateControlsFrom(std::span<const ControlRow> table);
    // Attaches the window's handlers to the events of the table's controls,
    // in the hooks' order; a control with several hooks gets them in turn.
    // A menu event's handler becomes the window's handler of that item.
    template <class W> void AttachHooks(std::span<const Hook<W>> hooks);
    // The control of that row of the layout table; NilObjectException
    // before the controls are made.
    template <class T> T& TableControl(int index) const;
    Control& AddControl(const ControlRow& row);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void attach(const char* control, Event event, BoundHandler&& handler);
    Control& tableControl(int index) const;
    QString eventName(const char* event) const;
    void release();
    QWidget* cameFrom() const;
    // Return and Enter press the default button, Escape the cancel button;
    // true when the key belongs to one of them.
    bool pressButtonFor(const QString& key);
    void deliverKey(const QString& key, Qt::KeyboardModifiers modifiers);
    void showUnminimised();
    void giveFirstFocus();
    void placeAgainstDrawerParent();
    // Moves the frame's top left corner to topLeft, or as near to it as keeps
    // the whole frame inside the screen's available area.
    void placeFrameAt(QPoint topLeft);
    QPoint fittedFrame(QPoint topLeft, QMargins margins) const;
    QMargins frameMarginsGuess() const;

    WindowContent* content_;
    std::vector<Control*> controls_;
    // The window's one layout table and its controls, row for row.
    std::span<const ControlRow> table_;
    std::vector<Control*> tableControls_;
    // Where the first focus goes when the chain would not give it there.
    std::vector<QPointer<QWidget>> firstFocus_;
    QHash<QString, std::function<void()>> menuHandlers_;
    std::function<void()> release_;
    bool visibleWhenBuilt_ = true;
    bool closed_ = false;
    bool dropsAccepted_ = false;
    PushButton* defaultButton_ = nullptr;
    PushButton* cancelButton_ = nullptr;
    QPointer<Window> drawerParent_;
    bool hiddenWithParent_ = false;
};

template <class T> T& Window::FindControl(const QString& name) const {
    if constexpr (std::is_base_of_v<QObject, T>) {
        if (T* found = findChild<T*>(name))
            return *found;
    } else {
        for (Control* control : controls_) {
            if (control->Name() == name) {
                if (auto* found = dynamic_cast<T*>(control))
                    return *found;
            }
        }
    }
    throw NilObjectException("no control named " + name.toStdString() + " in window " +
                             windowTitle().toStdString());
}

namespace detail {

// A window's handler as a control keeps it, with the window bound in.
template <class W, class R, class... A>
std::function<R(A...)> BindHandler(W* self, R (W::*handler)(A...)) {
    return [self, handler](A... args) -> R { return (self->*handler)(std::forward<A>(args)...); };
}

} // namespace detail

template <class W> void Window::AttachHooks(std::span<const Hook<W>> hooks) {
    W* self = static_cast<W*>(this);
    for (const Hook<W>& hook : hooks) {
        BoundHandler bound = std::visit(
            [self](auto handler) {
                auto function = detail::BindHandler(self, handler);
                return BoundHandler(std::in_place_type<decltype(function)>, std::move(function));
            },
            hook.handler);
        attach(hook.control, hook.event, std::move(bound));
    }
}

template <class T> T& Window::TableControl(int index) const {
    return static_cast<T&>(tableControl(index));
}

} // namespace fw
