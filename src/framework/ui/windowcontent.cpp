#include "framework/ui/windowcontent.h"

#include "framework/ui/surfaces.h"
#include "framework/ui/window.h"

#include <QMouseEvent>
#include <QPainter>

namespace fw {

WindowContent::WindowContent(Window& owner) : QWidget(&owner), owner_(owner) {}

void WindowContent::SetBackgroundColor(const QColor& color) {
    background_ = color;
    update();
    SurfacesChanged();
}

void WindowContent::SetBackdrop(const QPixmap& picture) {
    backdrop_ = picture;
    update();
    SurfacesChanged();
}

void WindowContent::FollowSurfaces() {
    following_ = true;
    SurfacesChanged();
}

void WindowContent::SurfacesChanged() {
    if (!following_ || colouring_)
        return;
    colouring_ = true;
    ColourBySurfaces(*this);
    colouring_ = false;
}

bool WindowContent::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A new theme reaches the content as a change of the colours it
    // inherits: what gave way to the theme's text looks at it again.
    if (event->type() == QEvent::PaletteChange)
        SurfacesChanged();
    return handled;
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
