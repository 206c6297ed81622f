#pragma once

#include <QColor>
#include <QPalette>

class QEvent;
class QWidget;

namespace fw {

// Where a control stands on a background the program paints in colours of
// its own (a filled rectangle, a list whose window paints its rows, a window
// with a background colour or a backdrop), the theme's text would not read
// on a dark desktop theme. Such a control, and whatever lies on it, takes the
// colours of the default light theme, for which those backgrounds were
// chosen; everything else follows the desktop's theme.

// The default light theme's colours, in every group (active, inactive,
// disabled), selections included.
const QPalette& LightPalette();

// The contrast of two colours, from 1 (the same) to 21 (black on white), by
// their relative luminance; text reads at ReadableContrast and more.
double Contrast(const QColor& a, const QColor& b);
inline constexpr double ReadableContrast = 4.5;

class WindowContent;

// Gives each control of the window's content the colours of the background
// it stands on: inside a control that paints its own, or laid over one made
// before it; the content's own counts for all.
void ColourBySurfaces(WindowContent& content);

// Framework use: a control's background of its own came or went, or the
// control showed or hid; the window's controls take their colours again.
void OwnBackgroundChanged(QWidget& control);
// The same for a control whose own background is a fill (invalid: none):
// the fill changed, or an event came that may show or hide it.
void OwnFillChanged(QWidget& control, const QColor& was, const QColor& is);
void OwnFillEvent(QWidget& control, const QEvent& event, const QColor& fill);

} // namespace fw
