#pragma once

#include "framework/ui/control.h"
#include "framework/ui/listbox.h"

// The file list as one of the window's controls: placed in window
// coordinates, found by its name and given its Open handler in the order of
// the window's controls.
class ListBoxControl : public fw::ListBox, public fw::Control {
    Q_OBJECT
public:
    ListBoxControl(QWidget& parent, const QString& name);
};
