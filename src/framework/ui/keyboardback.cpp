#include "framework/ui/keyboardback.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace fw {

namespace {

bool takesFocus(const QWidget& control, const QWidget& window) {
    return control.window() == &window && control.isVisible() && control.isEnabled() &&
           (control.focusPolicy() & Qt::TabFocus);
}

// The window manager's choice of the window with the keys and the
// platform's notice of it come apart: where the notice came while the
// closing dialog still held that window, the platform dropped it, and the
// window manager, asked again, sees nothing to do. The window then gets the
// keys while the program takes no window as active, and no key moves the
// focus. Once the closing has settled, a program still without an active
// window makes the window the active one itself.
constexpr int SettleMs = 500;

void giveBack(const QPointer<QWidget>& to, const QPointer<QWidget>& control, bool settled) {
    if (!to || !to->isVisible())
        return;
    const QWidget* active = QApplication::activeWindow();
    const bool noneActive = !active || !active->isVisible();
    if (!noneActive && active != to)
        return;
    // A window opened meanwhile that holds this one keeps the keyboard.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != to && !modal->isAncestorOf(to))
        return;
    if (settled && !noneActive)
        return;
    // A control the program chose meanwhile (the list, away from a button
    // that deletes) keeps the focus.
    const QWidget* chosen = to->focusWidget();
    if (control && takesFocus(*control, *to) && (!chosen || chosen == control))
        control->setFocus(Qt::ActiveWindowFocusReason);
    if (settled) {
        QApplication::setActiveWindow(to);
        return;
    }
    to->raise();
    to->activateWindow();
    QTimer::singleShot(SettleMs, to, [to, control] { giveBack(to, control, true); });
}

} // namespace

bool HasKeyboard(const QWidget& window) {
    for (const QWidget* active = QApplication::activeWindow(); active;
         active = active->parentWidget() ? active->parentWidget()->window() : nullptr) {
        if (active == &window)
            return true;
    }
    return false;
}

void GiveKeyboardBack(QWidget* window, QWidget* focus) {
    if (!window)
        return;
    const QPointer<QWidget> to(window->window());
    const QPointer<QWidget> control(focus);
    QTimer::singleShot(0, to, [to, control] { giveBack(to, control, false); });
}

} // namespace fw
