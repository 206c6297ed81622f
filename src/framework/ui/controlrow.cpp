/*
 * Builds the widget for one row of a layout table and prepares the texts a screen reader says.
 * CreateControl has make construct the widget of the row's kind and fill in what only that kind
 * has, then applies the name, place, font, focus and visibility that kinds share. SpokenText joins
 * letters spaced out for their look, and SpokenCaption builds on it; CheckBox::SetCaption uses the
 * latter for its accessible name. Nothing is kept between calls.
 */
#include "framework/ui/controlrow.h"

#include "framework/ui/checkbox.h"
#include "framework/ui/disclosuretriangle.h"
#include "framework/ui/groupbox.h"
#include "framework/ui/label.h"
#include "framework/ui/listboxcontrol.h"
#include "framework/ui/popupmenu.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/rectangle.h"
#include "framework/ui/roundrectangle.h"
#include "framework/ui/separator.h"
#include "framework/ui/taborder.h"
#include "framework/ui/tabpanel.h"
#include "framework/ui/textfield.h"

#include <stdexcept>

namespace fw {

namespace {

// 0 becomes an invalid QColor, which stands for no colour chosen. fromRgba keeps the alpha byte,
// which the QColor constructor taking a QRgb would ignore.
QColor colour(QRgb rgb) {
    return rgb == 0 ? QColor() : QColor::fromRgba(rgb);
}

QString text(const ControlRow& row) {
    return row.text ? QString::fromUtf8(row.text) : QString();
}

// A menu's rows, a tab panel's tabs, a list box's headings.
QStringList lines(const ControlRow& row) {
    // Empty lines are dropped, so "A\n\nB" gives two entries and an index into them counts only
    // lines that hold text. "\r" does not split.
    return text(row).split(u'\n', Qt::SkipEmptyParts);
}

ListBoxControl& makeListBox(const ControlRow& row, QWidget& parent) {
    auto* list = new ListBoxControl(&parent);
    list->setColumnCount(row.columnCount);
    const QStringList headings = lines(row);
    // Text made of nothing but line feeds also counts as no headings.
    if (headings.isEmpty())
        list->setHeaderHidden(true);
    else
        list->setHeadings(headings);
    if (row.columnWidths)
        list->setColumnWidths(ListBox::ParseColumnWidths(QString::fromUtf8(row.columnWidths)));
    list->setSingleSelection(row.singleSelection);
    return *list;
}

// The parent owns the new widget through Qt's object tree, so callers must not delete what the
// reference names.
Control& make(const ControlRow& row, QWidget& parent) {
    switch (row.kind) {
    case ControlKind::PushButton: {
        auto* button = new PushButton(&parent);
        button->SetCaption(text(row));
        button->setDefault(row.defaultButton);
        return *button;
    }
    case ControlKind::CheckBox: {
        auto* box = new CheckBox(&parent);
        box->SetCaption(text(row));
        // This may emit toggled, but Action is still empty, so no handler runs for the initial
        // state.
        box->SetValue(row.value != 0);
        return *box;
    }
    case ControlKind::Label: {
        auto* label = new Label(&parent);
        if (row.statusLine)
            label->MakeStatusLine();
        label->SetText(text(row));
        label->setAlignment(row.align);
        label->setWordWrap(row.multiline);
        if (row.textColor)
            label->SetTextColor(colour(row.textColor));
        return *label;
    }
    case ControlKind::TextField: {
        auto* field = new TextField(&parent);
        field->SetText(text(row));
        field->setAlignment(row.align);
        if (row.mask)
            field->SetMask(QString::fromUtf8(row.mask));
        field->SetLimit(row.limit);
        return *field;
    }
    case ControlKind::GroupBox: {
        auto* group = new GroupBox(&parent);
        group->SetCaption(text(row));
        return *group;
    }
    case ControlKind::Rectangle: {
        auto* rectangle = new Rectangle(&parent);
        rectangle->SetFillColor(colour(row.fill));
        if (row.borderWidth > 0)
            rectangle->SetBorder(row.borderWidth, colour(row.border),
                                 colour(row.borderBottomRight));
        return *rectangle;
    }
    case ControlKind::RoundRectangle: {
        auto* rectangle = new RoundRectangle(&parent);
        rectangle->SetFillColor(colour(row.fill));
        // Unlike the plain rectangle, this one is given its border even when the width is 0.
        rectangle->SetBorder(row.borderWidth, colour(row.border));
        if (row.ovalWidth > 0)
            rectangle->SetCornerOval(row.ovalWidth, row.ovalHeight);
        return *rectangle;
    }
    case ControlKind::Separator:
        return *new Separator(&parent);
    case ControlKind::PopupMenu: {
        auto* menu = new PopupMenu(&parent);
        for (const QString& rowText : lines(row))
            menu->AddRow(rowText);
        // The index refers to the rows just added, so it has to be set after them.
        menu->SetListIndex(row.listIndex);
        return *menu;
    }
    case ControlKind::TabPanel: {
        auto* panel = new TabPanel(&parent);
        for (const QString& caption : lines(row))
            panel->AddTab(caption);
        // Here the value counts pages from 0, while ControlRow::page counts them from 1. A panel
        // without tabs has no page to select.
        if (panel->TabCount() > 0)
            panel->SetValue(row.value);
        return *panel;
    }
    case ControlKind::DisclosureTriangle: {
        auto* triangle = new DisclosureTriangle(&parent);
        triangle->SetValue(row.value != 0);
        return *triangle;
    }
    case ControlKind::ListBox:
        return makeListBox(row, parent);
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here. Without a
    // default label the compiler can warn when a new kind has no case.
    throw std::logic_error("unknown control kind");
}

} // namespace

namespace {

// Size counts UTF-16 units, so a character that needs a surrogate pair is not single. The size
// test comes first because an empty part has no part[0].
bool single(const QString& part) {
    return part.size() == 1 && !part[0].isSpace();
}

// Whether parts[from, to) is a run set apart for its look: one character
// repeated (". . ."), or letters where the whole text is letters set apart
// (a name shown in a label, "A B C.jpg", stays as it is).
bool setApart(const QStringList& parts, qsizetype from, qsizetype to, bool allSingle) {
    constexpr qsizetype ShortestRun = 3;
    if (to - from < ShortestRun)
        return false;
    bool repeated = true;
    bool letters = true;
    for (qsizetype i = from; i < to; ++i) {
        repeated = repeated && parts[i] == parts[from];
        letters = letters && parts[i][0].isLetter();
    }
    // A repeated letter or digit is not decoration: "1 1 1" stays as it is. Letters join only if
    // the whole text is spaced out.
    return (repeated && !parts[from][0].isLetterOrNumber()) || (letters && allSingle);
}

} // namespace

QString SpokenText(const QString& text) {
    const QStringList parts = text.split(u' ');
    bool allSingle = true;
    for (const QString& part : parts)
        allSingle = allSingle && (part.isEmpty() || single(part));
    QStringList words;
    bool joined = false;
    // Each pass starts at part i and measures the run of single characters there. "Wait . . ."
    // gives "Wait" first, then the run of three dots as "...", and so "Wait ...".
    for (qsizetype i = 0; i < parts.size();) {
        qsizetype end = i;
        while (end < parts.size() && single(parts[end]))
            ++end;
        if (setApart(parts, i, end, allSingle)) {
            words.append(parts.mid(i, end - i).join(QString()));
            joined = true;
            i = end;
            continue;
        }
        // Only one part is consumed when the run does not qualify, so a shorter run further on is
        // still found: "A B . . ." fails at A and at B, then joins the dots. Empty parts come from
        // repeated blanks and are dropped.
        if (!parts[i].isEmpty())
            words.append(parts[i]);
        ++i;
    }
    return joined ? words.join(u' ') : text;
}

QString SpokenCaption(const QString& caption) {
    // SpokenText must run before simplified: it needs the wider gaps to tell words apart. "R e a d
    // y   n o w" becomes "Ready now"; with its blanks reduced first it would become "Readynow".
    QString spoken = SpokenText(caption).simplified();
    while (spoken.endsWith(u':'))
        spoken.chop(1);
    return spoken.trimmed();
}

Control& CreateControl(const ControlRow& row, QWidget& parent) {
    Control& control = make(row, parent);
    QWidget& widget = control.Widget();
    widget.setObjectName(QString::fromUtf8(row.name));
    // Place subtracts the parent's origin, so an enclosing control must already have its own
    // place. At 120 inside a group box at 100, the widget gets x 20.
    control.Place(row.left, row.top, row.width, row.height);
    if (ShowsText(row.kind))
        control.SetTextFont(row.font ? QString::fromUtf8(row.font) : QString(), row.textSize,
                            row.bold, row.italic);
    if (row.help)
        control.SetHelpTag(QString::fromUtf8(row.help));
    // This follows make, because a check box names itself from its caption there and the row's
    // name has to win.
    if (row.spokenName) {
        widget.setAccessibleName(QString::fromUtf8(row.spokenName));
        // Qt on Linux gives a pop-up menu its selected row for a name (the
        // label beside it says what it is): without one, the description does.
        if (row.kind == ControlKind::PopupMenu)
            widget.setAccessibleDescription(QString::fromUtf8(row.spokenName));
    }
    control.SetTabIndex(row.tabIndex);
    control.SetTabStop(row.tabStop);
    // A control left out here keeps its widget's own focus policy. KeyWidget is used because the
    // part that takes the keyboard may be a child.
    if (!row.tabStop && !(Acts(row.kind) && CurrentTabReach() == TabReach::AllControls))
        control.KeyWidget().setFocusPolicy(TakesKeys(row.kind) ? Qt::ClickFocus : Qt::NoFocus);
    control.SetEnabled(row.enabled);
    // Qt leaves a child added to a window already on screen hidden until it is shown explicitly.
    widget.setVisible(row.visible);
    return control;
}

} // namespace fw
