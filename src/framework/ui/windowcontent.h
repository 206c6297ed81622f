#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace fw {

class Window;

// The area of a window below its menu bar, where the controls lie at fixed
// positions. It paints the window's background colour and backdrop picture
// and passes presses that no control takes to the window's MouseDown event.
class WindowContent : public QWidget {
    Q_OBJECT
public:
    explicit WindowContent(Window& owner);

    void SetBackgroundColor(const QColor& color);
    void SetBackdrop(const QPixmap& picture);
    const QPixmap& Backdrop() const { return backdrop_; }
    bool PaintsOwnBackground() const { return background_.isValid() || !backdrop_.isNull(); }

    // Gives every control the colours of the background it stands on (see
    // surfaces.h), and again from then on whenever surfaces change.
    void FollowSurfaces();
    void SurfacesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    Window& owner_;
    QColor background_;
    QPixmap backdrop_;
    bool following_ = false;
    bool colouring_ = false;
};

} // namespace fw
