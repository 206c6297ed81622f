#include "framework/ui/textfield.h"

namespace fw {

TextField::TextField(QWidget* parent) : QLineEdit(parent), Control(static_cast<QWidget&>(*this)) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (TextChange)
            Fire("TextChange", TextChange);
    });
}

} // namespace fw
