#pragma once

#include <QRgb>
#include <QString>
#include <Qt>
#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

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
    PopupMenu,
    TabPanel,
    DisclosureTriangle,
    ListBox
};

// Whether controls of the kind show text in a font of their own.
constexpr bool ShowsText(ControlKind kind) {
    return kind != ControlKind::Separator && kind != ControlKind::Rectangle &&
           kind != ControlKind::RoundRectangle && kind != ControlKind::DisclosureTriangle;
}

// Kinds the user types into or moves through: they keep the focus a click
// gives them when the Tab key passes them by.
constexpr bool TakesKeys(ControlKind kind) {
    return kind == ControlKind::TextField || kind == ControlKind::ListBox;
}

// Kinds that do something when used: where the platform gives every
// control the Tab focus, the Tab key stops at each of them.
constexpr bool Acts(ControlKind kind) {
    return TakesKeys(kind) || kind == ControlKind::PushButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::PopupMenu || kind == ControlKind::TabPanel ||
           kind == ControlKind::DisclosureTriangle;
}

// One row of a window's layout table. Positions are in the window's content
// coordinates, also for a control inside another one. Colours of 0 leave the
// platform's colour (opaque black is qRgb(0, 0, 0), which is not 0).
struct ControlRow {
    ControlKind kind;
    const char* name;
    const char* inside = nullptr; // the enclosing control's name; nullptr for the window
    int page =
        0; // on a tab panel (directly or inside a control on it): its page, 1 the first; 0 none
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Caption or design text ("\r" or "\n" start a new line of a check box
    // caption or a multi-line label); a pop-up menu's rows, a tab panel's
    // tabs and a list box's headings, one per line.
    const char* text = nullptr;
    const char* help = nullptr; // help tag, shown as a tool tip
    // What a screen reader calls a control that shows no caption of its
    // own: the text of the label beside it (labelledBy names that label's
    // row), or else a short name of its own.
    const char* labelledBy = nullptr;
    const char* spokenName = nullptr;
    const char* font = nullptr; // nullptr or "System": the platform's font
    int textSize = 0;           // in pixels; 0 keeps the font's size
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QRgb textColor = 0;
    QRgb fill = 0;              // rectangles
    QRgb border = 0;            // rectangles: the frame, or the top and left edges of a bevel
    QRgb borderBottomRight = 0; // rectangles: the bottom and right edges of a bevel
    int borderWidth = 0;
    int ovalWidth = 0; // rounded rectangles: the corner oval
    int ovalHeight = 0;
    int listIndex = -1; // pop-up menus: the row selected at creation
    int value =
        0; // check boxes and disclosure triangles: 1 on; tab panels: the page shown, 0 the first
    // Text fields: what typing and pasting may enter ("#" a digit, "A" a
    // letter or digit, one mask character per place) and how many
    // characters at most (0: no limit). Text set by code is never cut.
    const char* mask = nullptr;
    int limit = 0;
    // The place in the Tab key order among the controls of the same
    // container; -1 after the numbered ones, in creation order.
    int tabIndex = -1;
    // List boxes: column widths in pixels, comma separated, "*" takes the
    // rest; a heading row is shown when text holds headings.
    const char* columnWidths = nullptr;
    int columnCount = 1;
    bool singleSelection = false;
    bool enabled = true;
    bool visible = true;
    // false: the Tab key passes the control by (a text field or a list
    // still takes the focus from a click) where the platform says text
    // controls only; where it gives every control the focus, a control that
    // acts takes it all the same.
    bool tabStop = true;
    bool multiline = false; // labels: wrap the text
    // Labels: the window's status line, whose changes a screen reader hears
    // wherever the focus stands (Label::MakeStatusLine).
    bool statusLine = false;
    // Push buttons: the window's default button, which Return and Enter
    // press, and its cancel button, which Escape presses.
    bool defaultButton = false;
    bool cancelButton = false;
};

// What the rows of a window's layout leave unsaid; whatever a row states
// stands.
struct LayoutDefaults {
    // Controls that show text: the font and size of a row that names none.
    const char* font = nullptr;
    int textSize = 0;
    // Rounded rectangles: the corner oval of a row that gives none.
    int ovalWidth = 0;
    int ovalHeight = 0;
    // false: the Tab key passes by every control but text fields and lists,
    // where the platform says text controls only.
    bool tabStops = true;
};

// Kinds that show no caption of their own, so that a screen reader has
// nothing to call them by unless their row names them.
constexpr bool NeedsSpokenName(ControlKind kind) {
    return kind == ControlKind::TextField || kind == ControlKind::PopupMenu ||
           kind == ControlKind::ListBox;
}

// A text as a screen reader should say it: letters set apart by single
// blanks for their look ("R e a d y", ". . .") joined into the word they
// spell, and with them every run of blanks heard as one. A text without
// such letters stays as it is.
QString SpokenText(const QString& text);

// The text of a caption as a screen reader says it: on one line, without
// the colon that leads to the control.
QString SpokenCaption(const QString& caption);

namespace detail {

// Stops the build where a control a user can reach would have no name for a
// screen reader, or where it is named by a label the table lacks.
template <std::size_t N>
consteval void checkSpokenName(const ControlRow (&rows)[N], std::size_t i) {
    const ControlRow& row = rows[i];
    if (row.labelledBy) {
        bool found = false;
        for (const ControlRow& other : rows)
            found = found || (other.kind == ControlKind::Label &&
                              std::string_view(other.name) == row.labelledBy);
        if (!found)
            throw "labelledBy names no label of the layout table";
    }
    if (NeedsSpokenName(row.kind) && row.visible && !row.labelledBy && !row.spokenName)
        throw "a control a user reaches needs labelledBy or spokenName";
}

} // namespace detail

// The rows as the window makes them: each with the window's defaults for
// what it leaves unsaid, and a control inside another one (not the tab
// panel) on its page.
template <std::size_t N>
consteval std::array<ControlRow, N> WithDefaults(const ControlRow (&rows)[N],
                                                 LayoutDefaults defaults) {
    std::array<ControlRow, N> made{};
    for (std::size_t i = 0; i < N; ++i) {
        detail::checkSpokenName(rows, i);
        ControlRow row = rows[i];
        if (ShowsText(row.kind)) {
            if (!row.font)
                row.font = defaults.font;
            if (row.textSize == 0)
                row.textSize = defaults.textSize;
        }
        if (row.kind == ControlKind::RoundRectangle && row.ovalWidth == 0) {
            row.ovalWidth = defaults.ovalWidth;
            row.ovalHeight = defaults.ovalHeight;
        }
        if (!defaults.tabStops && !TakesKeys(row.kind))
            row.tabStop = false;
        for (std::size_t j = 0; j < i && row.inside && row.page == 0; ++j) {
            if (std::string_view(made[j].name) == row.inside &&
                made[j].kind != ControlKind::TabPanel)
                row.page = made[j].page;
        }
        made[i] = row;
    }
    return made;
}

namespace detail {

// A row's text: the row itself, or its member Text.
template <auto Text, class Row> constexpr const char* textOf(const Row& row) {
    if constexpr (std::is_same_v<decltype(Text), std::nullptr_t>)
        return row;
    else
        return row.*Text;
}

template <const auto& Rows, auto Text> constexpr std::size_t joinedSize() {
    std::size_t size = 0;
    for (const auto& row : Rows) {
        for (const char* c = textOf<Text>(row); *c; ++c)
            ++size;
        ++size; // the line feed after it, or the final NUL
    }
    return size;
}

template <const auto& Rows, auto Text> constexpr auto joinedLines() {
    std::array<char, joinedSize<Rows, Text>()> lines{};
    std::size_t at = 0;
    for (const auto& row : Rows) {
        for (const char* c = textOf<Text>(row); *c; ++c)
            lines[at++] = *c;
        lines[at++] = '\n';
    }
    lines[at - 1] = '\0';
    return lines;
}

template <const auto& Rows, auto Text>
inline constexpr auto JoinedLines = joinedLines<Rows, Text>();

} // namespace detail

// The text of each row of a table, one per line, as a layout row's text, so
// that a pop-up menu takes its rows from the table that says what each row
// means: `.text = fw::LinesOf<naming::RenameMenuRows, &naming::RenameModeRow::caption>`.
// Without a member the rows are the texts themselves.
template <const auto& Rows, auto Text = nullptr>
inline constexpr const char* LinesOf = detail::JoinedLines<Rows, Text>.data();

// Makes the control of the row as a child of parent, named, placed and
// styled; no handler is attached yet.
Control& CreateControl(const ControlRow& row, QWidget& parent);

} // namespace fw
