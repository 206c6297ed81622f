#include "framework/ui/checkbox.h"

namespace fw {

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent), Control(static_cast<QWidget&>(*this)) {
    connect(this, &QCheckBox::toggled, this, [this] {
        if (Action)
            Fire("Action", Action);
    });
}

} // namespace fw
