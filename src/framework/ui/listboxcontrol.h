#pragma once

#include "framework/ui/control.h"
#include "framework/ui/listbox.h"

namespace fw {

// The list box as one of a window's controls: placed in window coordinates,
// found by its name, given its Open handler in the order of the window's
// controls, and a drop target for the file types it accepts (its DropObject
// receives only the accepted items).
class ListBoxControl : public ListBox, public Control {
    Q_OBJECT
public:
    explicit ListBoxControl(QWidget* parent = nullptr);

    // The window paints the rows in its colours where it paints them.
    bool PaintsOwnBackground() const override { return bool(CellBackgroundPaint); }
};

} // namespace fw
