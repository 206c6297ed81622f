#pragma once

#include "framework/ui/control.h"

#include <QFrame>

namespace fw {

// A sunken line across the longer side of its area. Presses on it stay
// with it.
class Separator : public QFrame, public Control {
    Q_OBJECT
public:
    explicit Separator(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace fw
