#include "framework/ui/pushbutton.h"

namespace fw {

PushButton::PushButton(QWidget* parent)
    : QPushButton(parent), Control(static_cast<QWidget&>(*this)) {
    // A press on a button, enabled or not, is the button's and never the
    // window's: a disabled one would otherwise pass it on.
    setAttribute(Qt::WA_NoMousePropagation);
    connect(this, &QPushButton::clicked, this, [this] { Push(); });
}

void PushButton::Push() {
    if (Action)
        Fire("Action", Action);
}

} // namespace fw
