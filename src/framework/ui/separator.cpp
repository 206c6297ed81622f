#include "framework/ui/separator.h"

namespace fw {

Separator::Separator(QWidget* parent) : QFrame(parent), Control(static_cast<QWidget&>(*this)) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

void Separator::resizeEvent(QResizeEvent* event) {
    setFrameShape(height() > width() ? QFrame::VLine : QFrame::HLine);
    QFrame::resizeEvent(event);
}

} // namespace fw
