#pragma once

#include "framework/ui/checkbox.h"
#include "framework/ui/control.h"
#include "framework/ui/controlrow.h"
#include "framework/ui/disclosuretriangle.h"
#include "framework/ui/label.h"
#include "framework/ui/listboxcontrol.h"
#include "framework/ui/popupmenu.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/tabpanel.h"
#include "framework/ui/textfield.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <variant>

class QPainter;

// The events that controls and menu items hand to their window's handlers,
// one row each in the table Events: which kinds of control raise it, where
// a handler of such a control is kept, and the form the handler has. A new
// event is a new enumerator and its row; the checks of a window's hooks and
// the attaching of its handlers follow from the row.
namespace fw {

class GroupBox;
class Rectangle;
class RoundRectangle;
class Separator;

// The kind of control each framework class is.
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

// What a handler is hooked to: each event has its row in Events below.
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
    CellBackgroundPaint,
    // A menu item chosen while the window is the front one.
    MenuAction
};

// The forms of handlers, by what their event hands over and answers, in
// the order of Signatures.
enum class HandlerForm { Plain, Key, KeyUp, Drop, Point, Cell, Paint };
using Signatures = std::tuple<
    // Plain
    void(),
    // Key: a key as text; true keeps it from the control.
    bool(const QString& key),
    // KeyUp
    void(const QString& key),
    // Drop
    void(const QStringList& paths),
    // Point: a press at x, y in the control; true when the handler took it.
    bool(int x, int y),
    // Cell
    bool(int row, int column, int x, int y),
    // Paint: paints a cell of that size; true when it painted it all.
    bool(QPainter& g, QSize cell, int row, int column)>;

template <class Signatures> struct HandlerForms;
template <class... S> struct HandlerForms<std::tuple<S...>> {
    // A handler as a control keeps it, its window bound in: one
    // std::function per form.
    using Bound = std::variant<std::function<S>...>;
    // A window's member function of one of the forms.
    template <class W, class Signature> struct Member;
    template <class W, class R, class... A> struct Member<W, R(A...)> {
        using type = R (W::*)(A...);
    };
    template <class W> using Members = std::variant<typename Member<W, S>::type...>;
};
using BoundHandler = HandlerForms<Signatures>::Bound;
template <class W> using AnyHandler = HandlerForms<Signatures>::Members<W>;

// The form of a handler kept as that std::function.
template <class F, class Variant> struct FormIn;
template <class F, class... A> struct FormIn<F, std::variant<A...>> {
    static constexpr HandlerForm value = [] {
        constexpr bool same[] = {std::is_same_v<F, A>...};
        std::size_t i = 0;
        while (!same[i])
            ++i;
        return HandlerForm(i);
    }();
};
template <class F> constexpr HandlerForm FormOfBound() {
    return FormIn<F, BoundHandler>::value;
}

// One kind of control that raises an event, or every kind, and how a
// handler is attached to a control of that kind.
struct Raiser {
    enum Scope { Nobody, OneKind, EveryKind };
    Scope scope = Nobody;
    ControlKind kind = ControlKind::PushButton;
    void (*attach)(Control& control, BoundHandler&& handler) = nullptr;
    HandlerForm form = HandlerForm::Plain; // of the control's handler

    constexpr bool raisedBy(ControlKind control) const {
        return scope == EveryKind || (scope == OneKind && kind == control);
    }
};

template <class C, auto Slot> void AttachTo(Control& control, BoundHandler&& handler) {
    auto& slot = dynamic_cast<C&>(control).*Slot;
    slot = std::get<std::remove_cvref_t<decltype(slot)>>(std::move(handler));
}

template <class C, auto Slot> constexpr Raiser RaisedBy() {
    using F = std::remove_cvref_t<decltype(std::declval<C&>().*Slot)>;
    return {Raiser::OneKind, KindOf<C>::value, &AttachTo<C, Slot>, FormOfBound<F>()};
}

template <auto Slot> constexpr Raiser RaisedByEvery() {
    using F = std::remove_cvref_t<decltype(std::declval<Control&>().*Slot)>;
    return {Raiser::EveryKind, ControlKind::PushButton, &AttachTo<Control, Slot>, FormOfBound<F>()};
}

struct EventRow {
    Event event;
    HandlerForm form;
    // The kinds that raise it, as many as there are places here; an event
    // that every kind raises keeps its handler in Control, and one raised by
    // no control has none.
    std::array<Raiser, 3> raisers{};
    // Raised by the menu bar's items, hooked by the item's name.
    bool menuItems = false;
};

// clang-format off
inline constexpr EventRow Events[] = {
    {Event::Action, HandlerForm::Plain, {RaisedBy<PushButton, &PushButton::Action>(),
                                  RaisedBy<CheckBox, &CheckBox::Action>(),
                                  RaisedBy<DisclosureTriangle, &DisclosureTriangle::Action>()}},
    {Event::Change, HandlerForm::Plain, {RaisedBy<PopupMenu, &PopupMenu::Change>(),
                                  RaisedBy<TabPanel, &TabPanel::Change>()}},
    {Event::Open, HandlerForm::Plain, {RaisedByEvery<&Control::Open>()}},
    {Event::Close, HandlerForm::Plain, {RaisedBy<DisclosureTriangle, &DisclosureTriangle::Close>()}},
    {Event::SelChange, HandlerForm::Plain, {RaisedBy<TextField, &TextField::SelChange>()}},
    {Event::TextChange, HandlerForm::Plain, {RaisedBy<TextField, &TextField::TextChange>()}},
    {Event::LostFocus, HandlerForm::Plain, {RaisedBy<TextField, &TextField::LostFocus>()}},
    {Event::KeyDown, HandlerForm::Key, {RaisedBy<TextField, &TextField::KeyDown>(),
                                 RaisedBy<ListBoxControl, &ListBoxControl::KeyDown>()}},
    {Event::KeyUp, HandlerForm::KeyUp, {RaisedBy<ListBoxControl, &ListBoxControl::KeyUp>()}},
    {Event::MouseDown, HandlerForm::Point, {RaisedBy<Label, &Label::MouseDown>(),
                                     RaisedBy<ListBoxControl, &ListBoxControl::MouseDown>()}},
    {Event::DoubleClick, HandlerForm::Plain, {RaisedBy<ListBoxControl, &ListBoxControl::DoubleClick>()}},
    {Event::CellClick, HandlerForm::Cell, {RaisedBy<ListBoxControl, &ListBoxControl::CellClick>()}},
    {Event::DropObject, HandlerForm::Drop, {RaisedByEvery<&Control::DropObject>()}},
    {Event::CellBackgroundPaint, HandlerForm::Paint,
     {RaisedBy<ListBoxControl, &ListBoxControl::CellBackgroundPaint>()}},
    {Event::MenuAction, HandlerForm::Plain, {}, true},
};
// clang-format on

// The event's row; a missing row stops the build where it is asked for.
constexpr const EventRow& RowOf(Event event) {
    for (const EventRow& row : Events) {
        if (row.event == event)
            return row;
    }
    throw "the event has no row in the event table";
}

// The raiser of the event for that kind, or nullptr when the kind never
// raises it.
constexpr const Raiser* RaiserOf(const EventRow& row, ControlKind kind) {
    for (const Raiser& raiser : row.raisers) {
        if (raiser.raisedBy(kind))
            return &raiser;
    }
    return nullptr;
}

// Whether controls of the kind raise the event. It looks at no attaching
// function's address, which a build with the address sanitizer does not
// take as a constant.
constexpr bool Raises(ControlKind kind, Event event) {
    for (const Raiser& raiser : RowOf(event).raisers) {
        if (raiser.raisedBy(kind))
            return true;
    }
    return false;
}

// Every row names its event once, and every control that raises it keeps a
// handler of the event's form.
consteval bool EventTableHolds() {
    for (std::size_t i = 0; i < std::size(Events); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (Events[i].event == Events[j].event)
                return false;
        }
        for (const Raiser& raiser : Events[i].raisers) {
            if (raiser.scope != Raiser::Nobody && raiser.form != Events[i].form)
                return false;
        }
    }
    return true;
}
static_assert(EventTableHolds());

} // namespace fw
