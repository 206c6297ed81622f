#pragma once

#include "framework/ui/controlrow.h"

#include <QString>
#include <QStringList>
#include <span>
#include <string_view>

class QPainter;
class QSize;

// What a window declares about its controls, checked while the program is
// compiled: the layout table (controlrow.h), the list of typed accessors and
// the table of event hooks. A misspelt control, a control of another kind or
// an event that a kind never raises is a build error, not a surprise at run
// time.
namespace fw {

class PushButton;
class CheckBox;
class Label;
class TextField;
class GroupBox;
class Rectangle;
class RoundRectangle;
class Separator;
class PopupMenu;
class TabPanel;
class DisclosureTriangle;
class ListBoxControl;

template <class T> struct KindOf;
template <> struct KindOf<PushButton> { static constexpr ControlKind value = ControlKind::PushButton; };
template <> struct KindOf<CheckBox> { static constexpr ControlKind value = ControlKind::CheckBox; };
template <> struct KindOf<Label> { static constexpr ControlKind value = ControlKind::Label; };
template <> struct KindOf<TextField> { static constexpr ControlKind value = ControlKind::TextField; };
template <> struct KindOf<GroupBox> { static constexpr ControlKind value = ControlKind::GroupBox; };
template <> struct KindOf<Rectangle> { static constexpr ControlKind value = ControlKind::Rectangle; };
template <> struct KindOf<RoundRectangle> {
    static constexpr ControlKind value = ControlKind::RoundRectangle;
};
template <> struct KindOf<Separator> { static constexpr ControlKind value = ControlKind::Separator; };
template <> struct KindOf<PopupMenu> { static constexpr ControlKind value = ControlKind::PopupMenu; };
template <> struct KindOf<TabPanel> { static constexpr ControlKind value = ControlKind::TabPanel; };
template <> struct KindOf<DisclosureTriangle> {
    static constexpr ControlKind value = ControlKind::DisclosureTriangle;
};
template <> struct KindOf<ListBoxControl> { static constexpr ControlKind value = ControlKind::ListBox; };

// The row of the named control of that kind in a layout table. Used only in
// constant expressions, where a control that the table lacks stops the build.
consteval int ControlIndex(std::span<const ControlRow> table, std::string_view name,
                           ControlKind kind) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (std::string_view(table[i].name) == name) {
            if (table[i].kind != kind)
                throw "the control is of another kind in the layout table";
            return static_cast<int>(i);
        }
    }
    throw "no control of that name in the layout table";
}

// The row of the named control, whatever its kind.
consteval int ControlIndex(std::span<const ControlRow> table, std::string_view name) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (std::string_view(table[i].name) == name)
            return static_cast<int>(i);
    }
    throw "no control of that name in the layout table";
}

// One entry of a window's accessor list.
struct ControlEntry {
    ControlKind kind;
    const char* name;
};

// Whether the accessor list names every control of the table, in its order,
// with its kind.
consteval bool SameControls(std::span<const ControlRow> table, std::span<const ControlEntry> list) {
    if (table.size() != list.size())
        return false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].kind != list[i].kind || std::string_view(table[i].name) != list[i].name)
            return false;
    }
    return true;
}

// The events a control hands to its window's handlers.
enum class Event {
    Action,
    Change,
    Open,
    Close,
    SelChange,
    TextChange,
    LostFocus,
    KeyDown,
    DropObject,
    CellBackgroundPaint
};

constexpr bool Raises(ControlKind kind, Event event) {
    switch (event) {
    case Event::Action:
        return kind == ControlKind::PushButton || kind == ControlKind::CheckBox ||
               kind == ControlKind::DisclosureTriangle;
    case Event::Change:
        return kind == ControlKind::PopupMenu || kind == ControlKind::TabPanel;
    case Event::Open:
    case Event::DropObject:
        return true;
    case Event::Close:
        return kind == ControlKind::DisclosureTriangle;
    case Event::SelChange:
    case Event::TextChange:
    case Event::LostFocus:
    case Event::KeyDown:
        return kind == ControlKind::TextField;
    case Event::CellBackgroundPaint:
        return kind == ControlKind::ListBox;
    }
    return false;
}

// One event hook: the control, its event and the window's handler. The
// handler's form follows the event: KeyDown answers whether the key is kept
// out, DropObject receives the dropped paths, CellBackgroundPaint paints a
// cell and answers whether it painted it all.
template <class W> struct Hook {
    using Plain = void (W::*)();
    using Key = bool (W::*)(const QString& key);
    using Drop = void (W::*)(const QStringList& paths);
    using Paint = bool (W::*)(QPainter& g, int row, int column);

    const char* control;
    Event event;
    Plain plain = nullptr;
    Key key = nullptr;
    Drop drop = nullptr;
    Paint paint = nullptr;

    constexpr Hook(const char* c, Event e, Plain handler) : control(c), event(e), plain(handler) {}
    constexpr Hook(const char* c, Event e, Key handler) : control(c), event(e), key(handler) {}
    constexpr Hook(const char* c, Event e, Drop handler) : control(c), event(e), drop(handler) {}
    constexpr Hook(const char* c, Event e, Paint handler) : control(c), event(e), paint(handler) {}

    // Whether the handler has the form its event calls for.
    constexpr bool fits() const {
        switch (event) {
        case Event::KeyDown:
            return key != nullptr;
        case Event::DropObject:
            return drop != nullptr;
        case Event::CellBackgroundPaint:
            return paint != nullptr;
        default:
            return plain != nullptr;
        }
    }
};

// Whether every hook names a control of the table whose kind raises the
// hooked event, with a handler of the event's form.
template <class W>
consteval bool HooksFit(std::span<const ControlRow> table, std::span<const Hook<W>> hooks) {
    for (const Hook<W>& hook : hooks) {
        bool found = false;
        for (const ControlRow& row : table) {
            if (std::string_view(row.name) == hook.control) {
                if (!Raises(row.kind, hook.event) || !hook.fits())
                    return false;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

} // namespace fw

// In a window class whose layout table is reachable as LayoutTable: the
// typed accessor of one control, resolved to its row while compiling and to
// the control itself in constant time.
#define FW_CONTROL_ACCESSOR(Class, Name)                                                           \
    fw::Class& Name() const {                                                                      \
        constexpr int index = fw::ControlIndex(LayoutTable, #Name, fw::KindOf<fw::Class>::value); \
        return TableControl<fw::Class>(index);                                                     \
    }
// The same list as entries, for the check against the table.
#define FW_CONTROL_ENTRY(Class, Name) fw::ControlEntry{fw::KindOf<fw::Class>::value, #Name},
