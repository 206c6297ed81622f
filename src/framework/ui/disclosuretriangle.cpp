/*
 * Draws a checkable button as a triangle and passes its toggles and its window's closing on to the
 * Action and Close handlers, if they are set.
 */
#include "framework/ui/disclosuretriangle.h"

#include <QPainter>
#include <QPainterPath>

namespace fw {

DisclosureTriangle::DisclosureTriangle(QWidget* parent)
    : QAbstractButton(parent), Control(static_cast<QWidget&>(*this)) {
    setCheckable(true);
    // toggled comes only when the state really changes, so setting the value it already has does
    // not run Action.
    connect(this, &QAbstractButton::toggled, this, [this] {
        if (Action)
            Fire("Action", Action);
    });
}

QSize DisclosureTriangle::sizeHint() const {
    return {12, 12};
}

void DisclosureTriangle::WindowClosing() {
    if (Close)
        Fire("Close", Close);
}

void DisclosureTriangle::paintEvent(QPaintEvent*) {
    const qreal side = std::min(width(), height()) - 2;
    if (side <= 0)
        return;
    const QPointF centre = QRectF(rect()).center();
    const qreal half = side / 2;
    QPainterPath triangle;
    // At 12 by 12 the centre is (6, 6) and half is 5: the downward triangle spans x 1 to 11 and y
    // 3 to 10.
    if (Value()) {
        triangle.moveTo(centre.x() - half, centre.y() - half * 0.6);
        triangle.lineTo(centre.x() + half, centre.y() - half * 0.6);
        triangle.lineTo(centre.x(), centre.y() + half * 0.8);
    } else {
        triangle.moveTo(centre.x() - half * 0.6, centre.y() - half);
        triangle.lineTo(centre.x() - half * 0.6, centre.y() + half);
        triangle.lineTo(centre.x() + half * 0.8, centre.y());
    }
    triangle.closeSubpath();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawPath(triangle);
}

} // namespace fw
