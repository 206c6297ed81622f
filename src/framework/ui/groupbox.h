#pragma once

#include "framework/ui/control.h"

#include <QGroupBox>

namespace fw {

// A frame that holds other controls; presses on it reach the window. Without
// a caption the frame lies exactly on the box's rectangle, as the layouts
// were drawn; a style would leave room above it for a caption.
class GroupBox : public QGroupBox, public Control {
    Q_OBJECT
public:
    explicit GroupBox(QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace fw
