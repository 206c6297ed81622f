#include "framework/ui/label.h"

#include "framework/core/strings.h"
#include "framework/ui/keyboard.h"

#include <QMouseEvent>

namespace fw {

Label::Label(QWidget* parent) : QLabel(parent), Control(static_cast<QWidget&>(*this)) {
    setTextInteractionFlags(Qt::NoTextInteraction);
    setTextFormat(Qt::PlainText);
}

void Label::SetText(const QString& text) {
    text_ = text;
    setText(ReplaceLineEndings(text, QStringLiteral("\n")));
}

QColor Label::TextColor() const {
    return palette().color(QPalette::WindowText);
}

void Label::SetTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Disabled, QPalette::WindowText, color);
    setPalette(p);
}

void Label::mousePressEvent(QMouseEvent* event) {
    if (!MouseDown) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint at = event->position().toPoint();
    Keyboard::EventScope modifiers(event->modifiers());
    Fire("MouseDown", [&] { MouseDown(at.x(), at.y()); });
}

} // namespace fw
