/*
 * Builds the list box first, so that Control receives a constructed widget.
 */
#include "framework/ui/listboxcontrol.h"

namespace fw {

ListBoxControl::ListBoxControl(QWidget* parent)
    : ListBox(parent), Control(static_cast<QWidget&>(*this)) {}

} // namespace fw
