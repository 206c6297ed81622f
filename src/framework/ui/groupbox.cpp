#include "framework/ui/groupbox.h"

namespace fw {

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent), Control(static_cast<QWidget&>(*this)) {}

} // namespace fw
