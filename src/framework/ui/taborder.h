#pragma once

#include <vector>

namespace fw {

class Control;

// Where a control stands for the Tab key: the control that contains it (an
// index into the same list, -1 for the window) and its tab index (-1 none).
struct TabSlot {
    int container = -1;
    int tabIndex = -1;
};

// The order in which the Tab key visits the controls (indices into places,
// which are in creation order): each container's controls by tab index,
// those without one after the numbered ones and equal ones in creation
// order, and a control's own contents right after it. A tab index counts
// among the controls of one container, so the panels of a window never
// interleave.
std::vector<int> TabOrder(const std::vector<TabSlot>& places);

// Orders the focus chain of a window's controls (in creation order) by
// TabOrder; controls that take no focus from the Tab key are passed over.
void OrderFocusChain(const std::vector<Control*>& controls);

} // namespace fw
