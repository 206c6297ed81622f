#include "framework/ui/window.h"

#include "framework/ui/controlrow.h"
#include "framework/ui/filedropfilter.h"
#include "framework/ui/keyboard.h"
#include "framework/ui/keyboardback.h"
#include "framework/ui/label.h"
#include "framework/ui/menubar.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/screen.h"
#include "framework/ui/taborder.h"
#include "framework/ui/tabpanel.h"
#include "framework/ui/timer.h"
#include "framework/ui/windowcontent.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>

namespace fw {

namespace {

// Open windows, the front one last.
QList<Window*>& openWindows() {
    static QList<Window*> windows;
    return windows;
}

void bringToFront(Window* window) {
    openWindows().removeAll(window);
    openWindows().append(window);
}

QMargins frameMarginsOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect content = window.geometry();
    return {content.left() - frame.left(), content.top() - frame.top(),
            frame.right() - content.right(), frame.bottom() - content.bottom()};
}

} // namespace

Window::Window() : content_(new WindowContent(*this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(content_);
}

Window::~Window() {
    // Handlers must not run for a window that is half destroyed.
    for (QObject* child : findChildren<QObject*>())
        child->blockSignals(true);
    openWindows().removeAll(this);
    release();
}

void Window::Build() {
    openWindows().append(this);
    Guarded(eventName("Layout"), [this] { Layout(); });
    Guarded(eventName("CreateControls"), [this] { CreateControls(); });
    Guarded(eventName("AddMenuHandlers"), [this] { AddMenuHandlers(); });
    // An Open handler may add controls; those run their own in turn.
    for (size_t i = 0; i < controls_.size() && !closed_; ++i) {
        Control* control = controls_[i];
        if (control->Open)
            Guarded(control->Name() + QStringLiteral(".Open"), control->Open);
    }
    content_->FollowSurfaces();
    for (QWidget* widget : OrderFocusChain(controls_))
        firstFocus_.emplace_back(widget);
    if (!closed_)
        Guarded(eventName("Open"), [this] { Event_Open(); });
    if (!closed_ && visibleWhenBuilt_)
        Show();
}

void Window::Show() {
    if (closed_)
        return;
    if (drawerParent_) {
        ShowWithin(*drawerParent_);
        return;
    }
    // A window shown for the first time comes up on top by itself.
    const bool wasVisible = isVisible();
    showUnminimised();
    if (wasVisible)
        raise();
    activateWindow();
    bringToFront(this);
}

void Window::ShowWithin(Window& parent) {
    if (closed_ || !parent.IsOpen())
        return;
    if (drawerParent_ != &parent) {
        if (drawerParent_)
            drawerParent_->removeEventFilter(this);
        drawerParent_ = &parent;
        // A child window stays above its parent, and the parent's modality
        // does not hold it. A compositor that places windows itself puts it
        // where it likes, whole on the screen, but not against the parent:
        // there it has a title bar, by which the user moves it and knows it
        // for a window. Grown into the parent's own window it would run off
        // the screen below a parent placed low, which the program cannot see.
        Qt::WindowFlags flags = windowFlags();
        if (!ProgramPlacesWindows())
            flags = (flags & ~Qt::FramelessWindowHint) | Qt::WindowTitleHint;
        setParent(&parent, flags);
        parent.installEventFilter(this);
    }
    hiddenWithParent_ = false;
    placeAgainstDrawerParent();
    showUnminimised();
    raise();
    activateWindow();
    bringToFront(this);
    Guarded(eventName("Activate"), [this] { Event_Activate(); });
}

// A window manager minimises a drawer together with its parent, and the
// drawer keeps that state while hidden. Shown again as it was, it would come
// up minimised, and the window manager would minimise the windows it belongs
// to with it, just as they are restored.
void Window::showUnminimised() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void Window::placeAgainstDrawerParent() {
    placeFrameAt({drawerParent_->geometry().x(), drawerParent_->frameGeometry().bottom() + 1});
}

void Window::PlaceAt(QPoint topLeft) {
    const QMargins margins = frameMarginsGuess();
    const QPoint corner(margins.left(), margins.top());
    setGeometry(QRect(fittedFrame(topLeft - corner, margins) + corner, size()));
}

void Window::placeFrameAt(QPoint topLeft) {
    move(fittedFrame(topLeft, frameMarginsGuess()));
}

QPoint Window::fittedFrame(QPoint topLeft, QMargins margins) const {
    const QRect frame(topLeft, size().grownBy(margins));
    return FitInside(frame, AvailableScreenRect(frame)).topLeft();
}

// The window manager's frame is known only once a window shows; until then
// another shown window of ours stands in, as one window manager frames its
// windows alike.
QMargins Window::frameMarginsGuess() const {
    if (windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (isVisible())
        return frameMarginsOf(*this);
    for (const Window* other : openWindows()) {
        if (other->isVisible() && !other->windowFlags().testFlag(Qt::FramelessWindowHint))
            return frameMarginsOf(*other);
    }
    return {};
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
    if (watched != drawerParent_ || closed_)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        placeAgainstDrawerParent();
        break;
    case QEvent::Hide:
        if (!drawerParent_->IsOpen()) {
            Close();
        } else if (isVisible()) {
            hiddenWithParent_ = true;
            hide();
        }
        break;
    case QEvent::Show:
        if (hiddenWithParent_) {
            hiddenWithParent_ = false;
            placeAgainstDrawerParent();
            showUnminimised();
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Window::Close() {
    close();
}

void Window::Refresh() {
    repaint();
}

int Window::Left() const {
    return geometry().x();
}

int Window::Top() const {
    return geometry().y();
}

int Window::Height() const {
    return content_->height();
}

void Window::SetLeft(int left) {
    setGeometry(QRect(QPoint(left, Top()), geometry().size()));
}

void Window::SetTop(int top) {
    setGeometry(QRect(QPoint(Left(), top), geometry().size()));
}

void Window::AcceptFileDrop(const QString& fileTypeName) {
    const FileType* type = FindFileType(fileTypeName);
    if (!type)
        throw NilObjectException("no file type named " + fileTypeName.toStdString());
    if (!dropsAccepted_) {
        dropsAccepted_ = true;
        auto* filter = new FileDropFilter(
            *this,
            [this](const QStringList& paths) {
                Guarded(eventName("DropObject"), [&] { Event_DropObject(paths); });
            },
            [this] { return TakesDrops(); });
        filter->setObjectName(QStringLiteral("fileDrops"));
    }
    findChild<FileDropFilter*>(QStringLiteral("fileDrops"), Qt::FindDirectChildrenOnly)
        ->Accept(*type);
}

void Window::AddMenuHandler(const QString& itemName, std::function<void()> handler) {
    menuHandlers_.insert(itemName, std::move(handler));
}

bool Window::HasMenuHandler(const QString& itemName) const {
    return menuHandlers_.contains(itemName) ||
           (drawerParent_ && drawerParent_->HasMenuHandler(itemName));
}

void Window::RunMenuHandler(const QString& itemName) {
    const auto found = menuHandlers_.constFind(itemName);
    if (found == menuHandlers_.constEnd()) {
        if (drawerParent_)
            drawerParent_->RunMenuHandler(itemName);
        return;
    }
    const std::function<void()> handler = *found;
    Guarded(eventName(itemName.toUtf8().constData()), handler);
}

Window* Window::Front() {
    if (auto* active = qobject_cast<Window*>(QApplication::activeWindow())) {
        if (openWindows().contains(active))
            return active;
    }
    return openWindows().isEmpty() ? nullptr : openWindows().last();
}

QList<Window*> Window::OpenWindows() {
    QList<Window*> frontFirst;
    for (auto it = openWindows().crbegin(); it != openWindows().crend(); ++it)
        frontFirst.append(*it);
    return frontFirst;
}

bool Window::Event_KeyDown(const QString&) {
    return false;
}

bool Window::Event_MouseDown(int, int) {
    return false;
}

void Window::Event_DropObject(const QStringList&) {}

void Window::DeliverMouseDown(QPoint at, Qt::KeyboardModifiers modifiers) {
    Keyboard::EventScope scope(modifiers);
    GuardedBool(eventName("MouseDown"), [&] { return Event_MouseDown(at.x(), at.y()); });
}

void Window::SetModalTo(QWidget* owner) {
    if (!owner)
        return;
    setParent(owner, Qt::Dialog);
    setWindowModality(Qt::WindowModal);
}

void Window::ApplyWindowProperties(const WindowProperties& properties) {
    setWindowTitle(properties.title);
    const FrameKind frame = properties.frame;
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (frame) {
    case FrameKind::Document:
        flags |= Qt::Window;
        break;
    case FrameKind::Sheet:
    case FrameKind::MovableModal:
        flags |= Qt::Dialog;
        break;
    case FrameKind::Drawer:
        // No frame of its own: it reads as a part of its parent.
        flags |= Qt::Tool | Qt::FramelessWindowHint;
        break;
    }
    if (properties.closeButton)
        flags |= Qt::WindowCloseButtonHint;
    if (properties.minimizeButton)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    // A sheet holds the rest of the program until it closes, unless its
    // window chose a narrower modality of its own.
    if (frame == FrameKind::Sheet && windowModality() == Qt::NonModal)
        setWindowModality(Qt::ApplicationModal);
    if (frame == FrameKind::MovableModal)
        setWindowModality(Qt::ApplicationModal);
    content_->setFixedSize(properties.width, properties.height);
    content_->SetBackgroundColor(properties.background);
    content_->SetBackdrop(properties.backdrop);
    if (MenuBar* bar = MenuBar::ApplicationMenuBar();
        bar && properties.menuBar && frame != FrameKind::Drawer)
        bar->AttachTo(*this);
    int menuHeight = 0;
    if (auto* bar = qobject_cast<QMenuBar*>(menuWidget()); bar && !bar->isNativeMenuBar())
        menuHeight = bar->sizeHint().height();
    setFixedSize(properties.width, properties.height + menuHeight);
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect over =
        frame == FrameKind::MovableModal && owner ? owner->frameGeometry() : MainScreenRect();
    placeFrameAt(
        {over.x() + (over.width() - width()) / 2, over.y() + (over.height() - height()) / 2});
    // A drawer shows only within its parent.
    visibleWhenBuilt_ = properties.visible && frame != FrameKind::Drawer;
}

void Window::CreateControlsFrom(std::span<const ControlRow> table) {
    table_ = table;
    tableControls_.reserve(table.size());
    for (const ControlRow& row : table)
        tableControls_.push_back(&AddControl(row));
    // A caption may be made after the control it names.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i].labelledBy)
            continue;
        auto& label = FindControl<Label>(QString::fromUtf8(table[i].labelledBy));
        QWidget& named = tableControls_[i]->Widget();
        label.setBuddy(&named);
        named.setAccessibleName(SpokenCaption(label.Text()));
    }
}

Control& Window::tableControl(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tableControls_.size())
        throw NilObjectException("control " + std::to_string(index) + " of window " +
                                 windowTitle().toStdString() + " does not exist yet");
    return *tableControls_[static_cast<std::size_t>(index)];
}

void Window::attach(const char* name, Event event, BoundHandler&& handler) {
    const EventRow& row = RowOf(event);
    if (row.menuItems) {
        AddMenuHandler(QString::fromUtf8(name),
                       std::get<std::function<void()>>(std::move(handler)));
        return;
    }
    for (std::size_t i = 0; i < tableControls_.size(); ++i) {
        if (std::string_view(table_[i].name) != name)
            continue;
        // Hooks are checked against the table while compiling, so a kind
        // that does not raise the event cannot reach this point.
        RaiserOf(row, table_[i].kind)->attach(*tableControls_[i], std::move(handler));
        return;
    }
    throw NilObjectException(std::string("no control named ") + name);
}

Control& Window::AddControl(const ControlRow& row) {
    QWidget* parent = content_;
    if (row.inside) {
        Control& inside = FindControl<Control>(QString::fromUtf8(row.inside));
        auto* panel = dynamic_cast<TabPanel*>(&inside);
        parent = panel && row.page > 0 ? &panel->Page(row.page - 1) : &inside.Widget();
    }
    Control& control = CreateControl(row, *parent);
    controls_.push_back(&control);
    if (row.defaultButton)
        defaultButton_ = dynamic_cast<PushButton*>(&control);
    if (row.cancelButton)
        cancelButton_ = dynamic_cast<PushButton*>(&control);
    return control;
}

bool Window::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !closed_) {
        giveFirstFocus();
        bringToFront(this);
        Guarded(eventName("Activate"), [this] { Event_Activate(); });
    }
    return QMainWindow::event(event);
}

// The control the window opens with the focus on stays the layout's first,
// wherever the Tab key's order begins.
void Window::giveFirstFocus() {
    if (focusWidget())
        return;
    for (const QPointer<QWidget>& widget : firstFocus_) {
        if (widget && widget->isVisibleTo(this) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

void Window::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closed_)
        return;
    closed_ = true;
    const bool hadKeyboard = HasKeyboard(*this);
    Guarded(eventName("Close"), [this] { Event_Close(); });
    for (Control* control : controls_)
        control->WindowClosing();
    for (Timer* timer : findChildren<Timer*>())
        timer->SetMode(Timer::Mode::Off);
    openWindows().removeAll(this);
    release();
    if (hadKeyboard)
        GiveKeyboardBack(cameFrom());
}

// The window this one is modal to or shows within, while it stays open;
// else the one the user works in.
QWidget* Window::cameFrom() const {
    QWidget* from = drawerParent_    ? drawerParent_.data()
                    : parentWidget() ? parentWidget()->window()
                                     : nullptr;
    if (auto* window = qobject_cast<Window*>(from); window && !window->IsOpen())
        return window->cameFrom();
    return from ? from : Front();
}

void Window::keyPressEvent(QKeyEvent* event) {
    // Keys end here: whatever the window does with them, nothing further
    // up would.
    event->accept();
    const QString key = Keyboard::KeyText(*event);
    if (key.isEmpty() || pressButtonFor(key))
        return;
    deliverKey(key, event->modifiers());
}

// A drawer has no keys of its own beyond its controls': what it leaves goes
// on to the window it belongs to, as if typed there.
void Window::deliverKey(const QString& key, Qt::KeyboardModifiers modifiers) {
    Keyboard::EventScope scope(modifiers);
    const bool handled = GuardedBool(eventName("KeyDown"), [&] { return Event_KeyDown(key); });
    if (!handled && drawerParent_ && drawerParent_->IsOpen())
        drawerParent_->deliverKey(key, modifiers);
}

bool Window::pressButtonFor(const QString& key) {
    PushButton* button = nullptr;
    if (key == QStringLiteral("\r") || key == QString(QChar(3)))
        button = defaultButton_;
    else if (key == QString(QChar(27)))
        button = cancelButton_;
    if (!button)
        return false;
    // A disabled button takes its key and does nothing, as a click would.
    if (button->Enabled() && button->Visible())
        button->Push();
    return true;
}

QString Window::eventName(const char* event) const {
    return windowTitle() + u'.' + QString::fromUtf8(event);
}

void Window::release() {
    if (release_) {
        const std::function<void()> release = std::move(release_);
        release_ = nullptr;
        release();
    }
}

} // namespace fw
