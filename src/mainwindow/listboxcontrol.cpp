/*
 * Constructs the list widget before the control part that refers to it.
 */
#include "mainwindow/listboxcontrol.h"

ListBoxControl::ListBoxControl(QWidget& parent, const QString& name)
    : fw::ListBox(&parent), fw::Control(static_cast<QWidget&>(*this)) {
    setObjectName(name);
}
