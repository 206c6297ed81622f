#pragma once

#include "framework/ui/control.h"

#include <QColor>
#include <QWidget>

namespace fw {

// A filled rectangle with rounded corners and an optional border.
class RoundRectangle : public QWidget, public Control {
    Q_OBJECT
public:
    explicit RoundRectangle(QWidget* parent = nullptr);

    QColor FillColor() const { return fill_; }
    void SetFillColor(const QColor& color);
    bool PaintsOwnBackground() const override { return fill_.isValid(); }
    void SetBorder(int width, const QColor& color);
    // The size of the oval that rounds each corner.
    void SetCornerOval(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QColor fill_;
    int borderWidth_ = 0;
    QColor border_;
    int ovalWidth_ = 16;
    int ovalHeight_ = 16;
};

} // namespace fw
