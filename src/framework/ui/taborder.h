#pragma once

#include <optional>
#include <vector>

class QWidget;

namespace fw {

class Control;

// How far the Tab key reaches: every control that acts (buttons, check
// boxes, pop-up menus, tabs, lists, fields), or only the controls typed
// into (fields and lists). Linux desktops give every control the focus; a
// platform may say text controls only.
enum class TabReach { AllControls, TextControls };

// The platform's tab-focus behaviour, unless SetTabReach chose one.
TabReach CurrentTabReach();
// Chooses the reach for the windows built from now on, where the platform
// cannot be asked to change its own; nullopt follows the platform again.
void SetTabReach(std::optional<TabReach> reach);

// Where a control stands for the Tab key: the control that contains it (an
// index into the same list, -1 for the window) and its tab index (-1 none);
// for the reading order also the page of a tab panel it lies on (0 none),
// its rectangle in window coordinates, and whether it is typed into, so
// that it keeps its place among those by the tab indices.
struct TabSlot {
    int container = -1;
    int tabIndex = -1;
    int page = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool typedInto = false;
};

// The order in which the Tab key visits the controls (indices into places,
// which are in creation order): each container's controls by tab index,
// those without one after the numbered ones and equal ones in creation
// order, and a control's own contents right after it. A tab index counts
// among the controls of one container, so the panels of a window never
// interleave.
std::vector<int> TabOrder(const std::vector<TabSlot>& places);

// The order in which a reader's eye meets the controls: each container's
// controls (each page of it apart) line by line from the top, and within a
// line from the left, a line holding every control that reaches into it;
// a control's own contents right after it. The controls of a container
// typed into keep the order of their tab indices among themselves, so that
// the Tab key meets a panel's fields in the order its layout gives them,
// whichever controls lie between.
std::vector<int> ReadingOrder(const std::vector<TabSlot>& places);

// Orders the focus chain of a window's controls (in creation order) by
// TabOrder, or by ReadingOrder where the Tab key reaches every control;
// controls that take no focus from the Tab key are passed over. Returns
// where the window's first focus goes: the key widgets of the layout's tab
// stops by TabOrder, of which the first that can take it takes it, as where
// the platform says text controls only. Empty where the chain gives it.
std::vector<QWidget*> OrderFocusChain(const std::vector<Control*>& controls);

} // namespace fw
