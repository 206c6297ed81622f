#include "framework/ui/pushbutton.h"

namespace fw {

PushButton::PushButton(QWidget* parent)
    : QPushButton(parent), Control(static_cast<QWidget&>(*this)) {
    connect(this, &QPushButton::clicked, this, [this] { Push(); });
}

void PushButton::Push() {
    if (Action)
        Fire("Action", Action);
}

} // namespace fw
