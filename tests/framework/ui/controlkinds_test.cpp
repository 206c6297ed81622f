/*
 * Checks that a ControlRow, a plain description of one control, becomes a widget that looks and
 * behaves as the row says. Most tests pass rows to CreateControl and then read the widget back:
 * its fonts, columns, focus policy, value and place. Others act on controls as a user would, with
 * clicks and file drops, and compare what their handlers received. The rest cover what happens
 * before or beside that step: parsing column widths, filling rows from a window's defaults, and
 * turning captions into words to be spoken. Where the Tab key matters, a scope object fixes the
 * platform's rule for the test.
 */
#include "framework/core/errors.h"
#include "framework/ui/checkbox.h"
#include "framework/ui/controlrow.h"
#include "framework/ui/disclosuretriangle.h"
#include "framework/ui/filetype.h"
#include "framework/ui/groupbox.h"
#include "framework/ui/label.h"
#include "framework/ui/listboxcontrol.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/roundrectangle.h"
#include "framework/ui/tabpanel.h"
#include "framework/ui/testing.h"
#include "framework/ui/textfield.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace {

// Makes the control and gives it back as its real class. The cast is to a reference, so a row that
// made another class throws std::bad_cast instead of giving a null pointer.
template <class Kind> Kind& make(const fw::ControlRow& row, QWidget& parent) {
    return dynamic_cast<Kind&>(fw::CreateControl(row, parent));
}

TEST(DisclosureTriangle, ActionRunsWhenAClickOrCodeTurnsIt) {
    fw::DisclosureTriangle triangle;
    triangle.resize(12, 12);
    QList<bool> values;
    // Reads the value inside the handler, so the new state must be in place before Action runs.
    triangle.Action = [&] { values << triangle.Value(); };
    // Without a position the click goes to the widget's centre. It turns the triangle on and adds
    // the first entry, true.
    QTest::mouseClick(&triangle, Qt::LeftButton);
    triangle.SetValue(true); // already down: no change
    triangle.SetValue(false);
    EXPECT_EQ(values, QList<bool>({true, false}));
}

struct ListDrops : ::testing::Test {
    ListDrops() {
        fw::RegisterFileType({"special/folder", "", "fold", "MACS"});
        fw::RegisterFileType({"text/NameListType", ".text;.txt;.rtf;.rtx;.csv;.tsv", "TEXT", ""});
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(QDir(dir.path()).mkdir("folder"));
        EXPECT_TRUE(writeBytes(dir.filePath("names.csv"), "a,b"));
        EXPECT_TRUE(writeBytes(dir.filePath("photo.jpg"), "x"));
    }
    QString path(const char* name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ListDrops, AListTakesOnlyItemsOfTheTypesItAccepts) {
    fw::ListBoxControl list;
    list.setObjectName("Listbox1");
    list.resize(320, 160);
    list.setHeadings({"File #", "File Name"});
    // One entry for each call of the handler, so a refused drop shows as a missing entry.
    QList<QStringList> drops;
    list.DropObject = [&](const QStringList& paths) { drops << paths; };
    list.AcceptFileDrop("text/NameListType");

    // Drags reach a list's rows through its viewport, its heading through
    // the list itself.
    EXPECT_FALSE(fw::testing::DropFiles(*list.viewport(), {path("photo.jpg"), path("folder")}));
    // One fitting item is enough for the drop to be taken, but the handler gets the fitting items
    // alone: photo.jpg is left out.
    EXPECT_TRUE(fw::testing::DropFiles(*list.viewport(), {path("photo.jpg"), path("names.csv")}));
    EXPECT_TRUE(fw::testing::DropFiles(list, {path("names.csv")}));
    EXPECT_EQ(drops, QList<QStringList>({{path("names.csv")}, {path("names.csv")}}));
}

TEST_F(ListDrops, ARoundedRectangleTakesOnlyTheTypesItAccepts) {
    fw::RoundRectangle box;
    box.resize(450, 34);
    QList<QStringList> drops;
    box.DropObject = [&](const QStringList& paths) { drops << paths; };
    // The folder type is asked for by its short code, "fold", not by its name "special/folder";
    // both are part of its registration.
    box.AcceptFileDrop("fold");
    EXPECT_FALSE(fw::testing::DropFiles(box, {path("names.csv")}));
    EXPECT_TRUE(fw::testing::DropFiles(box, {path("names.csv"), path("folder")}));
    EXPECT_EQ(drops, QList<QStringList>({{path("folder")}}));
    // A type that was never registered is an error at once, not a control that silently refuses
    // each drop.
    EXPECT_THROW(box.AcceptFileDrop("no/such/type"), fw::NilObjectException);
}

// The name list of the settings window, as a row of its table.
const fw::ControlRow NameList{.kind = fw::ControlKind::ListBox,
                              .name = "Listbox1",
                              .left = 239,
                              .top = 99,
                              .width = 320,
                              .height = 160,
                              .text = "File #\nFile Name",
                              .font = "Lucida Grande",
                              .textSize = 11,
                              .columnWidths = "50,*",
                              .columnCount = 2,
                              .singleSelection = true};

TEST(ListBoxControl, ARowMakesItsColumnsHeadingsAndSelectionMode) {
    QWidget parent;
    auto& list = make<fw::ListBoxControl>(NameList, parent);
    EXPECT_EQ(list.objectName(), "Listbox1");
    EXPECT_EQ(list.ColumnCount(), 2);
    // The row's text holds one heading per line, and columns count from 0, so column 1 has the
    // second line.
    EXPECT_EQ(list.Heading(1), "File Name");
    EXPECT_FALSE(list.isHeaderHidden());
    EXPECT_TRUE(list.SingleSelection());

    // A copy that differs in two fields, so any change in the result comes from these.
    fw::ControlRow bare = NameList;
    bare.text = nullptr;
    bare.singleSelection = false;
    auto& plain = make<fw::ListBoxControl>(bare, parent);
    EXPECT_TRUE(plain.isHeaderHidden()) << "no headings, no heading row";
    EXPECT_FALSE(plain.SingleSelection());
}

TEST(ListBoxControl, TheRestColumnFillsTheListWithAndWithoutAScrollBar) {
    QWidget parent;
    parent.resize(600, 300);
    auto& list = make<fw::ListBoxControl>(NameList, parent);
    // Column widths are checked against the viewport, whose real size is settled once the window
    // is on screen.
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_EQ(list.columnWidth(0), 50);
    // The fixed column takes 50 pixels and the "*" column what is left of the viewport, with no
    // gap and no overhang.
    EXPECT_EQ(list.columnWidth(0) + list.columnWidth(1), list.viewport()->width());
    // 40 rows do not fit into a height of 160, which makes the scroll bar appear and the viewport
    // narrower.
    for (int i = 0; i < 40; ++i)
        list.AddRow({QString::number(i + 1), "name"});
    // The list lays out its new rows, and then shows its scroll bar, once
    // control returns to the event loop.
    QCoreApplication::processEvents();
    // Delivers what the first round of events posted in turn.
    QCoreApplication::sendPostedEvents();
    // Without a visible scroll bar the checks below would only repeat those above, so the test
    // stops here.
    ASSERT_TRUE(list.verticalScrollBar()->isVisible());
    EXPECT_EQ(list.columnWidth(0), 50);
    // The rest column has to give up the width that the scroll bar took, while the fixed one stays
    // at 50.
    EXPECT_EQ(list.columnWidth(0) + list.columnWidth(1), list.viewport()->width());
}

TEST(ListBoxControl, ColumnWidthsReadPixelsAndTheRest) {
    using fw::ListBox;
    // "*" reads as the constant RestOfWidth, so callers can tell it from a width in pixels.
    EXPECT_EQ(ListBox::ParseColumnWidths("50,*"), std::vector<int>({50, ListBox::RestOfWidth}));
    // Blanks around a number do not count.
    EXPECT_EQ(ListBox::ParseColumnWidths(" 24, 268 ,268"), std::vector<int>({24, 268, 268}));
    // A word, an empty text, an empty field between commas and a negative width are refused as a
    // whole; no partial list comes back.
    for (const char* bad : {"50,x", "", "50,,*", "-5"})
        EXPECT_THROW(ListBox::ParseColumnWidths(bad), std::invalid_argument) << bad;
}

TEST(ListBoxControl, SingleSelectionHoldsOneRowWhetherClickedOrSetByCode) {
    QWidget parent;
    parent.resize(600, 300);
    auto& list = make<fw::ListBoxControl>(NameList, parent);
    for (const char* name : {"a", "b", "c"})
        list.AddRow({"", name});
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // visualRect() answers in viewport coordinates, so the clicks below go to the viewport and not
    // to the list.
    const auto centre = [&](int row) {
        return list.visualRect(list.model()->index(row, 1)).center();
    };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(0));
    // In a list with multiple selection, Shift would select rows 0 to 2; here the row clicked last
    // replaces the one before.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(2));
    EXPECT_EQ(list.SelectedRows(), std::vector<int>({2}));
    // Control would add row 1 to the selection elsewhere; here it too moves the selection.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
    EXPECT_EQ(list.SelectedRows(), std::vector<int>({1}));
    // Selecting by code follows the same rule: row 0 replaces row 1 without being told to clear
    // it.
    list.setSelected(0, true);
    EXPECT_EQ(list.SelectedRows(), std::vector<int>({0}));
}

TEST(Captions, ALineEndStartsANewLineOfACheckBoxOrLabel) {
    QWidget parent;
    // The third one is two characters but one line end.
    for (const char* lineEnd : {"\r", "\n", "\r\n"}) {
        fw::CheckBox oneLine(&parent);
        oneLine.SetCaption("Search subfolders");
        fw::CheckBox twoLines(&parent);
        // The hex escape is a plain space; it ends at the s, which is no hex digit.
        const QString caption = QString("Search\x20subfolders%1for files").arg(lineEnd);
        twoLines.SetCaption(caption);
        // Whatever is done to show the line end, the caller gets back the same characters, so "\r"
        // does not come back as "\n".
        EXPECT_EQ(twoLines.Caption(), caption) << "the caption reads as it was set";
        // The second line shows in the height the widget asks for, so neither widget needs to be
        // on screen.
        EXPECT_GT(twoLines.sizeHint().height(), oneLine.sizeHint().height())
            << "check box, line end " << QByteArray(lineEnd).toHex().constData();

        fw::Label single(&parent);
        single.SetText("first");
        fw::Label multi(&parent);
        multi.SetText(QString("first%1second%1third").arg(lineEnd));
        // Two pixels of slack: if a single line asks for 16, three lines must ask for at least 46.
        EXPECT_GE(multi.sizeHint().height(), 3 * single.sizeHint().height() - 2)
            << "label, line end " << QByteArray(lineEnd).toHex().constData();
    }
}

// The sans-serif families that stand in for "Lucida Grande" where it is missing.
bool isSansFallback(const QString& family) {
    return family == "Lucida Grande" || family == "DejaVu Sans" || family == "Liberation Sans";
}

TEST(Fonts, FamiliesFallBackSizesArePixelsAndNothingIsInherited) {
    QWidget parent;
    // clang-format off
    const fw::ControlRow rows[] = {
        {.kind = fw::ControlKind::GroupBox, .name = "Group", .width = 300, .height = 200,
         .text = "Prefix", .font = "Lucida Grande", .textSize = 12, .bold = true, .italic = true},
        {.kind = fw::ControlKind::Label, .name = "Plain", .text = "plain", .font = "System",
         .textSize = 10},
        {.kind = fw::ControlKind::PushButton, .name = "Button", .text = "Save",
         .font = "Lucida Grande", .textSize = 11},
        {.kind = fw::ControlKind::TextField, .name = "Field", .textSize = 11, .bold = true,
         .italic = true},
    };
    // clang-format on
    auto& group = make<fw::GroupBox>(rows[0], parent);
    // This label and the two controls after it are children of the bold, italic box. Qt passes a
    // parent's font on to its children, and the checks below make sure that none of it arrives.
    auto& plain = make<fw::Label>(rows[1], group);
    auto& button = make<fw::PushButton>(rows[2], group);
    auto& field = make<fw::TextField>(rows[3], group);

    // QFontInfo tells which font is really used, while font() tells what was asked for; a family
    // that is not installed shows the difference.
    const QFontInfo groupFont(group.font());
    EXPECT_TRUE(isSansFallback(groupFont.family())) << groupFont.family().toStdString();
    // The row's size of 12 is in pixels; read as points it would come out differently at most
    // screen resolutions.
    EXPECT_EQ(groupFont.pixelSize(), 12);
    EXPECT_TRUE(groupFont.bold());
    EXPECT_TRUE(groupFont.italic());

    const QFontInfo plainFont(plain.font());
    // Compared with the application's font for this widget, since the system family differs
    // between machines.
    EXPECT_EQ(plainFont.family(), QFontInfo(QApplication::font(&plain)).family())
        << "a System label inside a Lucida Grande box keeps the system family";
    EXPECT_FALSE(plainFont.bold()) << "nor does it take the box's weight";
    EXPECT_FALSE(plainFont.italic()) << "nor its slant";
    EXPECT_EQ(plainFont.pixelSize(), 10);

    EXPECT_TRUE(isSansFallback(QFontInfo(button.font()).family()));
    EXPECT_EQ(QFontInfo(button.font()).pixelSize(), 11);
    EXPECT_FALSE(QFontInfo(button.font()).bold());
    // The field's row asks for bold and italic itself, so these must come through although the
    // box's own are kept out.
    EXPECT_TRUE(field.font().italic());
    EXPECT_TRUE(field.font().bold());
}

TEST(ControlRows, TheNewColumnsReachTheirControls) {
    // While this object lives the Tab key is limited to text controls, so the focus policies
    // expected below do not depend on the platform.
    const fw::testing::TabReachScope textOnly(fw::TabReach::TextControls);
    QWidget parent;
    // clang-format off
    const fw::ControlRow rows[] = {
        {.kind = fw::ControlKind::CheckBox, .name = "Box", .text = "   Copy files",
         .help = "Copies the files first.", .value = 1, .tabIndex = 3, .tabStop = false},
        {.kind = fw::ControlKind::DisclosureTriangle, .name = "Opener", .left = -20, .top = -20,
         .width = 10, .height = 10, .value = 1, .enabled = false, .visible = false,
         .tabStop = false},
        {.kind = fw::ControlKind::TextField, .name = "Field", .tabStop = false},
    };
    // clang-format on
    auto& box = make<fw::CheckBox>(rows[0], parent);
    // The row holds its value as a number; for a check box 1 means checked.
    EXPECT_TRUE(box.Value());
    EXPECT_EQ(box.HelpTag(), "Copies the files first.");
    EXPECT_EQ(box.toolTip(), "Copies the files first.");
    EXPECT_EQ(box.TabIndex(), 3);
    // With no tab stop and only text controls in reach, the box takes no focus at all, not even by
    // a click.
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);

    auto& opener = make<fw::DisclosureTriangle>(rows[1], parent);
    // The value is set although the same row disables and hides the control.
    EXPECT_TRUE(opener.Value());
    EXPECT_FALSE(opener.Visible());
    EXPECT_FALSE(opener.Enabled());
    // A negative position is kept as it is, which lets a row place a control outside the visible
    // window.
    EXPECT_EQ(QPoint(opener.Left(), opener.Top()), QPoint(-20, -20));

    auto& field = make<fw::TextField>(rows[2], parent);
    EXPECT_EQ(field.focusPolicy(), Qt::ClickFocus) << "a field the Tab key passes by still types";
}

// Letters set apart for their look are heard as their word; a name made of
// short words, a date or a file name is heard as it is written.
TEST(SpokenText, LettersSetApartAreHeardAsTheirWord) {
    // Single blanks between the letters are dropped and a wider gap parts two words: "R e a d y  n
    // o w" gives "Ready now". The joining also trims the leading blank in " Searching" and narrows
    // the double blank before "loaded". A text with nothing to join, like the last one, keeps its
    // blanks and its line end.
    const struct {
        const char* shown;
        const char* heard;
    } cases[] = {
        {"R e a d y", "Ready"},
        {"R e a d y  n o w", "Ready now"},
        {"12 items  loaded . . .", "12 items loaded ..."},
        {" Searching subfolders . . .", "Searching subfolders ..."},
        {"File 3 of 12", "File 3 of 12"},
        {"A B C.jpg", "A B C.jpg"},
        {"Photo - 1 - 2.jpg", "Photo - 1 - 2.jpg"},
        {"x y", "x y"},
        {"  Add it after\n  Prefix text.", "  Add it after\n  Prefix text."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fw::SpokenText(c.shown), c.heard) << c.shown;
    // Here the three leading blanks, which keep the caption clear of its control, are not part of
    // what is heard.
    EXPECT_EQ(fw::SpokenCaption("   R e a d y"), "Ready") << "a caption beside a control too";
}

// A row that is no tab stop keeps the Tab key from a control only where the
// platform says text controls only; where it gives every control the focus,
// each control that acts takes it, and what shows only never does.
TEST(ControlRows, TheTabKeyReachesWhatActsWhereThePlatformGivesEveryControlTheFocus) {
    using K = fw::ControlKind;
    // One row for each kind under test; acts says whether a user can operate the control or just
    // look at it.
    const struct {
        K kind;
        const char* text;
        bool acts;
    } kinds[] = {
        {K::PushButton, "Go", true},
        {K::CheckBox, "Box", true},
        {K::PopupMenu, "a\nb", true},
        {K::TabPanel, "One\nTwo", true},
        {K::TextField, "", true},
        {K::ListBox, "", true},
        {K::DisclosureTriangle, nullptr, true},
        {K::Label, "Caption", false},
        {K::GroupBox, "Group", false},
        {K::Rectangle, nullptr, false},
        {K::Separator, nullptr, false},
    };
    // Both rules run over the same table, so the difference between the results comes from the
    // platform's rule alone.
    for (const fw::TabReach reach : {fw::TabReach::AllControls, fw::TabReach::TextControls}) {
        // Set before the controls are made and undone at the end of each round.
        const fw::testing::TabReachScope scope(reach);
        QWidget parent;
        for (const auto& kind : kinds) {
            // Each row gives up its tab stop, the case in which the two rules differ.
            const fw::ControlRow row{.kind = kind.kind,
                                     .name = "Control",
                                     .width = 80,
                                     .height = 20,
                                     .text = kind.text,
                                     .spokenName = "Control",
                                     .tabStop = false};
            // Asks for the widget that takes the keys, which need not be the control itself.
            const QWidget& keys = fw::CreateControl(row, parent).KeyWidget();
            // The policy is a set of bits. StrongFocus contains the TabFocus bit and ClickFocus
            // does not, so the bit is tested instead of comparing whole values.
            const bool tabbed = keys.focusPolicy() & Qt::TabFocus;
            // These two kinds still take focus by a click, since both are worked with the keyboard
            // once chosen.
            const bool typed = kind.kind == K::TextField || kind.kind == K::ListBox;
            // A label fails the first half under either rule, and a button passes both halves
            // under AllControls alone.
            EXPECT_EQ(tabbed, kind.acts && reach == fw::TabReach::AllControls)
                << int(kind.kind) << " reach " << int(reach);
            if (reach == fw::TabReach::TextControls) {
                // The policy is compared exactly here: a field keeps ClickFocus, while a button
                // drops to NoFocus.
                EXPECT_EQ(keys.focusPolicy(), typed ? Qt::ClickFocus : Qt::NoFocus)
                    << int(kind.kind);
            }
        }
    }
}

// What a row leaves unsaid comes from its window's defaults, and only where
// the control has such a property; what a row says stands.
TEST(ControlRows, AWindowsDefaultsFillOnlyWhatARowLeavesUnsaid) {
    using K = fw::ControlKind;
    // clang-format off
    constexpr fw::ControlRow written[] = {
        {.kind = K::TabPanel, .name = "Tabs", .text = "One\nTwo"},
        {.kind = K::RoundRectangle, .name = "Panel", .inside = "Tabs", .page = 2},
        {.kind = K::Label, .name = "Plain", .inside = "Panel"},
        {.kind = K::Label, .name = "Own", .inside = "Panel", .font = "System", .textSize = 12},
        {.kind = K::Separator, .name = "Line"},
        {.kind = K::RoundRectangle, .name = "Round", .ovalWidth = 8, .ovalHeight = 6},
        {.kind = K::PushButton, .name = "Button"},
        {.kind = K::TextField, .name = "Field", .spokenName = "Field"},
        {.kind = K::TextField, .name = "Passed", .spokenName = "Passed", .tabStop = false},
    };
    // clang-format on
    constexpr auto made = fw::WithDefaults(written, {.font = "Lucida Grande",
                                                     .textSize = 11,
                                                     .ovalWidth = 16,
                                                     .ovalHeight = 16,
                                                     .tabStops = false});
    // Finds a row by its name and returns a copy. The name must be in the table, because the
    // search result is dereferenced at once.
    const auto row = [&](std::string_view name) {
        return *std::find_if(made.begin(), made.end(),
                             [&](const fw::ControlRow& r) { return r.name == name; });
    };
    // Wrapped in a string_view so that the characters are compared, not the addresses of two
    // literals.
    EXPECT_EQ(std::string_view(row("Plain").font), "Lucida Grande");
    EXPECT_EQ(row("Plain").textSize, 11);
    EXPECT_EQ(std::string_view(row("Own").font), "System") << "a row's own font stands";
    EXPECT_EQ(row("Own").textSize, 12) << "a row's own size stands";
    EXPECT_EQ(row("Line").font, nullptr) << "a line shows no text";
    // No size is filled in either: a font and its size go to rows that show text.
    EXPECT_EQ(row("Line").textSize, 0);
    EXPECT_EQ(row("Panel").font, nullptr) << "nor does a panel";
    // The panel names no corner size and takes the default 16 by 16; the row "Round" below keeps
    // its own 8 by 6.
    EXPECT_EQ(row("Panel").ovalWidth, 16);
    EXPECT_EQ(row("Panel").ovalHeight, 16);
    EXPECT_EQ(row("Round").ovalWidth, 8) << "a row's own corners stand";
    EXPECT_EQ(row("Round").ovalHeight, 6);
    // "Plain" names only its container. "Panel" lies on page 2 of the tabs, and that page is
    // handed on to what is inside it.
    EXPECT_EQ(row("Plain").page, 2) << "a control on a panel lies on the panel's page";
    // The tab panel lies in no other control, so it has no page to take over and stays at 0.
    EXPECT_EQ(row("Tabs").page, 0);
    // The window's default turns tab stops off for the button and the tab panel, whose rows say
    // nothing about them.
    EXPECT_FALSE(row("Button").tabStop);
    EXPECT_FALSE(row("Tabs").tabStop);
    EXPECT_TRUE(row("Field").tabStop) << "text fields keep their tab stop";
    // The two fields differ in their own tabStop setting, and that decides the result, not the
    // window's default.
    EXPECT_FALSE(row("Passed").tabStop) << "unless their row takes it";
}

} // namespace
