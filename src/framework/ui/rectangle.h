#pragma once

#include "framework/ui/control.h"

#include <QColor>
#include <QWidget>

namespace fw {

// A filled rectangle with an optional frame. A bevelled frame draws its top
// and left edges in one colour and its bottom and right edges in another.
class Rectangle : public QWidget, public Control {
    Q_OBJECT
public:
    explicit Rectangle(QWidget* parent = nullptr);

    QColor FillColor() const { return fill_; }
    void SetFillColor(const QColor& color);
    bool PaintsOwnBackground() const override { return fill_.isValid(); }
    void SetBorder(int width, const QColor& topLeft, const QColor& bottomRight);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QColor fill_;
    int borderWidth_ = 0;
    QColor topLeft_;
    QColor bottomRight_;
};

} // namespace fw
