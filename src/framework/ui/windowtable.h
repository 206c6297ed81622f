#pragma once

#include "framework/ui/controlrow.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <span>
#include <string_view>
#include <variant>

class QPainter;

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
// clang-format off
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
// clang-format on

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
    KeyUp,
    MouseDown,
    DoubleClick,
    CellClick,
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
        return kind == ControlKind::TextField;
    case Event::KeyDown:
        return kind == ControlKind::TextField || kind == ControlKind::ListBox;
    case Event::MouseDown:
        return kind == ControlKind::Label || kind == ControlKind::ListBox;
    case Event::KeyUp:
    case Event::DoubleClick:
    case Event::CellClick:
    case Event::CellBackgroundPaint:
        return kind == ControlKind::ListBox;
    }
    return false;
}

// The forms of handlers, by what their event hands over and answers.
template <class W> struct HandlerForms {
    using Plain = void (W::*)();
    // A key as text; true keeps it from the control.
    using Key = bool (W::*)(const QString& key);
    using KeyUp = void (W::*)(const QString& key);
    using Drop = void (W::*)(const QStringList& paths);
    // A press at x, y in the control; true when the handler took it.
    using Point = bool (W::*)(int x, int y);
    using Cell = bool (W::*)(int row, int column, int x, int y);
    // Paints a cell of that size; true when it painted it all.
    using Paint = bool (W::*)(QPainter& g, QSize cell, int row, int column);
    using Any = std::variant<Plain, Key, KeyUp, Drop, Point, Cell, Paint>;
};

// One event hook: the control, its event and the window's handler.
template <class W> struct Hook {
    using Forms = HandlerForms<W>;

    const char* control;
    Event event;
    typename Forms::Any handler;

    // Whether the handler has the form its event calls for.
    constexpr bool fits() const {
        switch (event) {
        case Event::KeyDown:
            return std::holds_alternative<typename Forms::Key>(handler);
        case Event::KeyUp:
            return std::holds_alternative<typename Forms::KeyUp>(handler);
        case Event::DropObject:
            return std::holds_alternative<typename Forms::Drop>(handler);
        case Event::MouseDown:
            return std::holds_alternative<typename Forms::Point>(handler);
        case Event::CellClick:
            return std::holds_alternative<typename Forms::Cell>(handler);
        case Event::CellBackgroundPaint:
            return std::holds_alternative<typename Forms::Paint>(handler);
        default:
            return std::holds_alternative<typename Forms::Plain>(handler);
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
        constexpr int index = fw::ControlIndex(LayoutTable, #Name, fw::KindOf<fw::Class>::value);  \
        return TableControl<fw::Class>(index);                                                     \
    }
// The same list as entries, for the check against the table.
#define FW_CONTROL_ENTRY(Class, Name) fw::ControlEntry{fw::KindOf<fw::Class>::value, #Name},
