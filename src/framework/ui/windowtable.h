#pragma once

#include "framework/ui/controlrow.h"
#include "framework/ui/eventtable.h"
#include "framework/ui/menubar.h"

#include <span>
#include <string_view>

// What a window declares about its controls, checked while the program is
// compiled: the layout table (controlrow.h) with one typed accessor per
// control, and the tables of event hooks in the window class, one row
// {control, event, &Window::Control_Event} per handler. A misspelt control
// or menu item, a control of another kind or an event that a kind never
// raises (eventtable.h) is a build error, not a surprise at run time.
namespace fw {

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

// One entry of an accessor list written apart from its layout (the preset
// name dialogs share one layout under two names for their field).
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

// One event hook: the control (or the menu item), its event and the
// window's handler.
template <class W> struct Hook {
    const char* control;
    Event event;
    AnyHandler<W> handler;

    // Whether the handler has the form its event calls for.
    constexpr bool fits() const { return handler.index() == std::size_t(RowOf(event).form); }
};

// Whether every hook names a control of the table whose kind raises the
// hooked event, or an item (not a menu) of the menu table for a menu
// event, with a handler of the event's form.
template <class W>
consteval bool HooksFit(std::span<const ControlRow> table, std::span<const MenuRow> menu,
                        std::span<const Hook<W>> hooks) {
    for (const Hook<W>& hook : hooks) {
        if (!hook.fits())
            return false;
        bool found = false;
        if (RowOf(hook.event).menuItems) {
            for (const MenuRow& row : menu)
                found = found || (row.menu && std::string_view(row.name) == hook.control);
        } else {
            for (const ControlRow& row : table) {
                if (std::string_view(row.name) == hook.control)
                    found = Raises(row.kind, hook.event);
            }
        }
        if (!found)
            return false;
    }
    return true;
}

template <class W>
consteval bool HooksFit(std::span<const ControlRow> table, std::span<const Hook<W>> hooks) {
    return HooksFit<W>(table, {}, hooks);
}

} // namespace fw

// A window's controls are written once, in their creation order, as a list
//     CONTROL(Class, Name, row fields that differ from the window's defaults)
// in a file of their own (its layout's .def), included twice: by the layout
// header with CONTROL defined as FW_LAYOUT_ROW, for the rows of the layout
// table (see WithDefaults), and in the window class with CONTROL defined as
// FW_CONTROL_ACCESSOR, for one typed accessor per control.
#define FW_LAYOUT_ROW(Class, Name, ...)                                                            \
    fw::ControlRow{.kind = fw::KindOf<fw::Class>::value, .name = #Name, __VA_ARGS__},

// In a window class whose layout table is reachable as LayoutTable: the
// typed accessor of one control, resolved to its row while compiling and to
// the control itself in constant time.
#define FW_CONTROL_ACCESSOR(Class, Name, ...)                                                      \
    fw::Class& Name() const {                                                                      \
        constexpr int index = fw::ControlIndex(LayoutTable, #Name, fw::KindOf<fw::Class>::value);  \
        return TableControl<fw::Class>(index);                                                     \
    }
// The same list as entries, for the check against the table.
#define FW_CONTROL_ENTRY(Class, Name) fw::ControlEntry{fw::KindOf<fw::Class>::value, #Name},
