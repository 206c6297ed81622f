/*
 * Builds the menus from a table of rows, shows them in a window's menu bar and carries out what is
 * chosen. A command goes to the front window's handler if it has one, else to the built-in quit,
 * else to the focused text field. An event filter on the whole application puts the same question
 * to Ctrl shortcuts before they fire, and takes keys back from a menu bar that still holds the
 * keyboard. The items stay with this object, and the bars of attached windows show their actions.
 */
#include "framework/ui/menubar.h"

#include "framework/core/errors.h"
#include "framework/ui/application.h"
#include "framework/ui/handlerguard.h"
#include "framework/ui/textfield.h"
#include "framework/ui/window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>

namespace fw {

namespace {

// The QPointer turns null when the bar is destroyed, so ApplicationMenuBar then returns null
// instead of a dead address.
QPointer<MenuBar>& applicationBar() {
    static QPointer<MenuBar> bar;
    return bar;
}

enum class EditCommand { None, Cut, Copy, Paste, Clear };

// The Edit items that the platform's text fields carry out by themselves.
EditCommand editCommandOf(const MenuItem& item) {
    // The match is by exact item name; an item with any other name is None and has no built-in
    // text command.
    if (item.Name() == QLatin1String("EditCut"))
        return EditCommand::Cut;
    if (item.Name() == QLatin1String("EditCopy"))
        return EditCommand::Copy;
    if (item.Name() == QLatin1String("EditPaste"))
        return EditCommand::Paste;
    if (item.Name() == QLatin1String("EditClear"))
        return EditCommand::Clear;
    return EditCommand::None;
}

QLineEdit* focusedTextField() {
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

void carryOut(EditCommand command, QLineEdit& field) {
    switch (command) {
    case EditCommand::Cut:
        field.cut();
        break;
    case EditCommand::Copy:
        field.copy();
        break;
    case EditCommand::Paste:
        // Our own fields hold what is pasted to their typing rules.
        if (auto* ours = qobject_cast<TextField*>(&field))
            ours->Paste();
        else
            field.paste();
        break;
    case EditCommand::Clear:
        // Deletes the selected text or, with nothing selected, the character after the cursor.
        field.del();
        break;
    case EditCommand::None:
        break;
    }
}

Window* windowOf(QObject* object) {
    // The application's event filter also sees objects that are not widgets; those give null.
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? qobject_cast<Window*>(widget->window()) : nullptr;
}

} // namespace

MenuBar::MenuBar(std::span<const MenuRow> rows, QObject* parent) : QObject(parent) {
    // Rows are added in table order, so a menu has to stand before its items: Child throws
    // NilObjectException for a menu not yet added.
    for (const MenuRow& row : rows)
        append(row);
    qApp->installEventFilter(this);
}

MenuBar::~MenuBar() {
    // qApp is null when the application object went first, and its filters with it.
    if (qApp)
        qApp->removeEventFilter(this);
}

void MenuBar::append(const MenuRow& row) {
    auto item = std::make_unique<MenuItem>(
        QString::fromUtf8(row.name), row.kind, QString::fromUtf8(row.caption),
        row.shortcut ? QString::fromUtf8(row.shortcut) : QString(), row.autoEnable, this);
    // Taken before the item is moved away: the move passes on ownership but leaves the object
    // where it is, so rows_ and the connection below can keep this pointer.
    MenuItem* added = item.get();
    rows_.push_back(added);
    if (!row.menu) {
        menus_.push_back(std::move(item));
        return;
    }
    // The menu is looked up by its name, so items land under the menu the
    // table names, in the table's order.
    Child(QString::fromUtf8(row.menu)).Append(std::move(item));
    connect(&added->Action(), &QAction::triggered, this, [this, added] { choose(*added); });
}

MenuItem& MenuBar::Item(int index) const {
    if (index < 0 || index >= Count())
        throw OutOfBoundsException("menu " + std::to_string(index) + " of " +
                                   std::to_string(Count()));
    return *menus_[static_cast<size_t>(index)];
}

// Counts menus and items together in table order, whereas Item counts the top-level menus alone.
MenuItem& MenuBar::Row(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= rows_.size())
        throw OutOfBoundsException("menu row " + std::to_string(index) + " of " +
                                   std::to_string(rows_.size()));
    return *rows_[static_cast<size_t>(index)];
}

MenuItem& MenuBar::Child(const QString& name) const {
    if (MenuItem* found = Find(name))
        return *found;
    throw NilObjectException("no menu item named " + name.toStdString());
}

MenuItem* MenuBar::Find(const QString& name) const {
    for (const auto& menu : menus_) {
        if (MenuItem* found = menu->Find(name))
            return found;
    }
    return nullptr;
}

void MenuBar::AttachTo(Window& window) {
    auto* bar = new QMenuBar(&window);
    // The connection belongs to this MenuBar, not to the window, so it holds a QPointer:
    // UpdateEnabling gets null once the window is gone.
    QPointer<Window> owner(&window);
    for (const auto& menu : menus_) {
        QMenu* shown = bar->addMenu(menu->Text());
        shown->setObjectName(menu->Name());
        for (int i = 0; i < menu->Count(); ++i)
            shown->addAction(&menu->Item(i).Action());
        connect(shown, &QMenu::aboutToShow, this, [this, owner] { UpdateEnabling(owner); });
    }
    window.setMenuBar(bar);
}

// Each item first goes back to its AutoEnable value, and then the window's handler may change it.
// The other way round, the reset would undo what the window decided.
void MenuBar::UpdateEnabling(Window* front) {
    for (const auto& menu : menus_) {
        for (int i = 0; i < menu->Count(); ++i) {
            MenuItem& item = menu->Item(i);
            item.SetEnabled(item.AutoEnable());
        }
    }
    if (front)
        Guarded(front->Title() + QStringLiteral(".EnableMenuItems"),
                [front] { front->Event_EnableMenuItems(); });
}

MenuBar* MenuBar::ApplicationMenuBar() {
    return applicationBar();
}

void MenuBar::SetApplicationMenuBar(MenuBar* bar) {
    applicationBar() = bar;
}

// The window's handler comes first, even for quitting and editing: a window that handles EditCopy
// gets it although a text field has the focus.
void MenuBar::choose(MenuItem& item) {
    Window* front = Window::Front();
    if (front && front->HasMenuHandler(item.Name())) {
        front->RunMenuHandler(item.Name());
        return;
    }
    if (item.Kind() == MenuKind::QuitMenuItem) {
        if (Application* app = Application::instance())
            app->Quit(0);
        else
            QCoreApplication::quit();
        return;
    }
    if (QLineEdit* field = focusedTextField())
        carryOut(editCommandOf(item), *field);
}

// Asks the same questions as choose without acting. The two have to stay in step, or a shortcut
// could fire with nothing to carry it out.
bool MenuBar::canCarryOut(const MenuItem& item, Window* front) const {
    if (front && front->HasMenuHandler(item.Name()))
        return true;
    if (item.Kind() == MenuKind::QuitMenuItem)
        return true;
    return editCommandOf(item) != EditCommand::None && focusedTextField();
}

MenuItem* MenuBar::itemForKey(const QKeyEvent& key) const {
    // The keypad flag is dropped so that keypad keys match too. The other modifiers must match
    // exactly: Ctrl+Shift+C does not find an item on Ctrl+C.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(key.key())));
    for (const auto& menu : menus_) {
        for (int i = 0; i < menu->Count(); ++i) {
            MenuItem& item = menu->Item(i);
            if (!item.Action().shortcut().isEmpty() && item.Action().shortcut() == pressed)
                return &item;
        }
    }
    return nullptr;
}

// Qt's bar keeps the keyboard after a menu closed with Escape, or after Alt
// pressed alone, and would take the window's next key (Escape, that stops a
// job) for itself. That key leaves the bar the way Qt's own Escape does,
// which gives the focus back to the control that had it, and goes on there.
bool MenuBar::handBackKey(QWidget& bar, const QKeyEvent& key) {
    // The Escape sent below passes through this same filter; the flag lets it reach the bar
    // instead of starting another round. While a popup is open, the key belongs to that popup.
    if (handingBack_ || QApplication::activePopupWidget())
        return false;
    {
        const QScopedValueRollback guard(handingBack_, true);
        QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &leave);
    }
    if (bar.hasFocus())
        bar.clearFocus();
    // Read only after the bar has let go, since the Escape may have moved the focus. With no
    // focus, or focus in another window, the bar's own window gets the key.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != bar.window())
        target = bar.window();
    // A copy is sent on, with its text and repeat state, and returning true stops the original
    // from reaching the bar.
    QKeyEvent again(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                    key.count());
    QCoreApplication::sendEvent(target, &again);
    return true;
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* bar = qobject_cast<QMenuBar*>(watched);
        return bar && handBackKey(*bar, *static_cast<QKeyEvent*>(event));
    }
    // Qt sends ShortcutOverride before it tries a shortcut. Accepting it makes the key an ordinary
    // key press; returning false leaves it to Qt's usual course.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->modifiers().testFlag(Qt::ControlModifier))
        return false;
    MenuItem* item = itemForKey(*key);
    if (!item)
        return false;
    Window* front = windowOf(watched);
    if (!front)
        front = Window::Front();
    // Otherwise the items are refreshed as a menu opens, so without this call a shortcut would be
    // judged by the state from that time.
    UpdateEnabling(front);
    if (item->Enabled() && canCarryOut(*item, front))
        return false;
    // Nothing would carry the command out: the key goes to the window as an
    // ordinary key press.
    key->accept();
    return true;
}

} // namespace fw
