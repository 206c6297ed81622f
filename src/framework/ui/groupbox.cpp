#include "framework/ui/groupbox.h"

#include <QPainter>

namespace fw {

namespace {

// A faint line and a fainter shade over whatever lies beneath, so the frame
// suits any backdrop.
const QColor FrameLine(0, 0, 0, 36);
const QColor FrameShade(0, 0, 0, 8);
constexpr qreal FrameCorner = 3;

} // namespace

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent), Control(static_cast<QWidget&>(*this)) {}

void GroupBox::paintEvent(QPaintEvent* event) {
    if (!title().isEmpty() || isCheckable()) {
        QGroupBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(FrameLine);
    painter.setBrush(FrameShade);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), FrameCorner,
                            FrameCorner);
}

} // namespace fw
