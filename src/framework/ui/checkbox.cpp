#include "framework/ui/checkbox.h"

#include "framework/core/strings.h"

namespace fw {

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent), Control(static_cast<QWidget&>(*this)) {
    connect(this, &QCheckBox::toggled, this, [this] {
        if (Action)
            Fire("Action", Action);
    });
}

void CheckBox::SetCaption(const QString& caption) {
    caption_ = caption;
    setText(ReplaceLineEndings(caption, QStringLiteral("\n")));
}

} // namespace fw
