#pragma once

#include "framework/ui/control.h"

#include <QPushButton>

namespace fw {

class PushButton : public QPushButton, public Control {
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);

    // Runs on a click and on Push().
    std::function<void()> Action;

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    // Presses the button from code: its Action runs as for a click, also
    // while the button is disabled (the Action makes its own tests).
    void Push();
};

} // namespace fw
