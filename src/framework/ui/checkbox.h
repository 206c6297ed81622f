#pragma once

#include "framework/ui/control.h"

#include <QCheckBox>

namespace fw {

class CheckBox : public QCheckBox, public Control {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);

    // Runs whenever the value changes, by a click or from code.
    std::function<void()> Action;

    bool Value() const { return isChecked(); }
    void SetValue(bool value) { setChecked(value); }
    QString Caption() const { return caption_; }
    // A line end in the caption ("\r", "\n" or both) starts a second line.
    void SetCaption(const QString& caption);

private:
    QString caption_;
};

} // namespace fw
