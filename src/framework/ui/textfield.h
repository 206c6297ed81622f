#pragma once

#include "framework/ui/control.h"

#include <QLineEdit>

namespace fw {

class TextField : public QLineEdit, public Control {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);

    // Runs whenever the text changes, by typing or from code.
    std::function<void()> TextChange;

    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
};

} // namespace fw
