#pragma once

#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;
class QStyle;

namespace fw {

// How much narrower text must be drawn to fit into room pixels across: 1
// when it fits, else less, down to a limit past which letters would no
// longer read. The layouts were drawn for a narrower system font than most
// desktops have, and a caption cut short tells the user less than one set a
// little narrower. Only the width changes: the letters keep their height, so
// a label that holds them now still holds them.
double FitScale(const QFont& font, const QString& text, int room);

// Draws text as the style draws an item's text, in box with the alignment
// flags, set narrower where it would not fit across.
void DrawFittedText(QPainter& painter, const QStyle& style, const QRect& box, int flags,
                    const QPalette& palette, bool enabled, const QString& text,
                    QPalette::ColorRole role);

} // namespace fw
