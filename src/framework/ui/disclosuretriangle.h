#pragma once

#include "framework/ui/control.h"

#include <QAbstractButton>

namespace fw {

// A small triangle that points right while its value is false and down
// while it is true; a click turns it.
class DisclosureTriangle : public QAbstractButton, public Control {
    Q_OBJECT
public:
    explicit DisclosureTriangle(QWidget* parent = nullptr);

    // Runs whenever the value changes, by a click or from code.
    std::function<void()> Action;
    // Runs when the triangle's window closes, after the window's own Close
    // event.
    std::function<void()> Close;

    bool Value() const { return isChecked(); }
    void SetValue(bool value) { setChecked(value); }

    QSize sizeHint() const override;
    void WindowClosing() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace fw
