#include "framework/ui/separator.h"

namespace fw {

Separator::Separator(QWidget* parent) : QFrame(parent), Control(static_cast<QWidget&>(*this)) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    // A press on the line is a press on a control, not on the window.
    setAttribute(Qt::WA_NoMousePropagation);
}

void Separator::resizeEvent(QResizeEvent* event) {
    setFrameShape(height() > width() ? QFrame::VLine : QFrame::HLine);
    QFrame::resizeEvent(event);
}

} // namespace fw
