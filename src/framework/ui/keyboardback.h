#pragma once

class QWidget;

namespace fw {

// Gives the keyboard back to a window once a window or dialog that had it
// has closed, from the event loop, after the closing: the window becomes the
// active one again with the focus on focus where that can still take it,
// else on the window's own. A window manager left to itself may give the
// keyboard to no window at all; the window's activation and its focus are
// what a screen reader then announces. Nothing is done when the window has
// gone or hides by then, or when another window has taken the keyboard
// meanwhile or holds this one.
void GiveKeyboardBack(QWidget* window, QWidget* focus = nullptr);

// Whether the keyboard is in window or in a window of its own (a dialog or
// a drawer that belongs to it).
bool HasKeyboard(const QWidget& window);

} // namespace fw
