#include "framework/ui/windowcontent.h"

#include "framework/ui/window.h"

#include <QMouseEvent>
#include <QPainter>

namespace fw {

WindowContent::WindowContent(Window& owner) : QWidget(&owner), owner_(owner) {}

void WindowContent::SetBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void WindowContent::SetBackdrop(const QPixmap& picture) {
    backdrop_ = picture;
    update();
}

void WindowContent::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (background_.isValid())
        p.fillRect(rect(), background_);
    if (!backdrop_.isNull())
        p.drawPixmap(0, 0, backdrop_);
}

void WindowContent::mousePressEvent(QMouseEvent* event) {
    event->accept();
    owner_.DeliverMouseDown(event->position().toPoint(), event->modifiers());
}

} // namespace fw
