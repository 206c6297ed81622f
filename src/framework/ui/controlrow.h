#pragma once

#include <QRgb>
#include <Qt>

class QWidget;

namespace fw {

class Control;

enum class ControlKind {
    PushButton,
    CheckBox,
    Label,
    TextField,
    GroupBox,
    Rectangle,
    RoundRectangle,
    Separator,
    PopupMenu
};

// One row of a window's layout table. Positions are in the window's content
// coordinates, also for a control inside another one. Colours of 0 leave the
// platform's colour (opaque black is qRgb(0, 0, 0), which is not 0).
struct ControlRow {
    ControlKind kind;
    const char* name;
    const char* inside = nullptr; // the enclosing control's name; nullptr for the window
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const char* text = nullptr; // caption or design text; a pop-up menu's rows, one per line
    const char* font = nullptr; // nullptr or "System": the platform's font
    int textSize = 0;           // in pixels; 0 keeps the font's size
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QRgb textColor = 0;
    QRgb fill = 0;              // rectangles
    QRgb border = 0;            // rectangles: the frame, or the top and left edges of a bevel
    QRgb borderBottomRight = 0; // rectangles: the bottom and right edges of a bevel
    int borderWidth = 0;
    int ovalWidth = 0; // rounded rectangles: the corner oval
    int ovalHeight = 0;
    int listIndex = -1; // pop-up menus: the row selected at creation
    bool enabled = true;
    bool visible = true;
    bool tabStop = true;
    bool multiline = false; // labels: wrap the text
};

// Makes the control of the row as a child of parent, named, placed and
// styled; no handler is attached yet.
Control& CreateControl(const ControlRow& row, QWidget& parent);

} // namespace fw
