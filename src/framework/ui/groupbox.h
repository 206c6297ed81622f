#pragma once

#include "framework/ui/control.h"

#include <QGroupBox>

namespace fw {

// A frame that holds other controls; presses on it reach the window.
class GroupBox : public QGroupBox, public Control {
    Q_OBJECT
public:
    explicit GroupBox(QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
};

} // namespace fw
