/*
 * Checks the PrefWinLayout table, which has one ControlRow per control in creation order, from two
 * sides. Some tests walk the whole table and hold every row to a rule, such as lying within its
 * enclosing control; others look rows up by name and compare them with written-out values. The
 * lookups go through find and position, and str lets null and empty strings compare as equal. The
 * tests just read the table and share no other state, so they can run in any order.
 */
#include "settings/ui/prefwindowlayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fw::ControlKind;
using fw::ControlRow;

// Building a string_view from a null pointer is undefined, so null becomes an empty view here. As
// a result, a null field in the table matches an expected "", and comparisons go by content
// instead of by pointer.
std::string_view str(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// Scans the table from the front and returns a pointer to the first row with that name, or nullptr
// if there is none. Several tests dereference the result directly, so a renamed control has to be
// renamed in those tests too.
const ControlRow* find(std::string_view name) {
    for (const ControlRow& row : PrefWinLayout)
        if (str(row.name) == name)
            return &row;
    return nullptr;
}

// Positions count from 1, which leaves 0 to mean that the name is not in the table.
int position(std::string_view name) {
    for (size_t i = 0; i < std::size(PrefWinLayout); ++i)
        if (str(PrefWinLayout[i].name) == name)
            return int(i) + 1;
    return 0;
}

// A pop-up menu's rows, a list box's headings or the lines of a caption.
std::vector<std::string> lines(const char* text) {
    std::vector<std::string> result;
    std::string_view rest = str(text);
    // Each pass cuts off one line, and the last piece is added before the loop ends, so the result
    // has at least one element: null or empty text gives a single empty string. For "File #\nFile
    // Name", end is 6 on the first pass, seven characters are dropped, and the second pass adds
    // "File Name".
    for (;;) {
        const size_t end = rest.find('\n');
        result.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            return result;
        rest.remove_prefix(end + 1);
    }
}

// Gives the class spelling that the CONTROL entries of prefwindowlayout.def use for a kind;
// AccessorListMatchesTheTable compares the two. A new kind needs a case here, or its rows yield
// "?" and fail that test.
const char* className(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton:
        return "PushButton";
    case ControlKind::CheckBox:
        return "CheckBox";
    case ControlKind::Label:
        return "Label";
    case ControlKind::TextField:
        return "TextField";
    case ControlKind::GroupBox:
        return "GroupBox";
    case ControlKind::Rectangle:
        return "Rectangle";
    case ControlKind::RoundRectangle:
        return "RoundRectangle";
    case ControlKind::Separator:
        return "Separator";
    case ControlKind::PopupMenu:
        return "PopupMenu";
    case ControlKind::TabPanel:
        return "TabPanel";
    case ControlKind::DisclosureTriangle:
        return "DisclosureTriangle";
    case ControlKind::ListBox:
        // The one kind whose class spelling differs from its enumerator.
        return "ListBoxControl";
    }
    return "?";
}

// Rows of these kinds must have text size 0 and an empty font. A GroupBox is not among them:
// PreGroupBox has an empty caption but still carries System at size 12.
bool takesNoText(ControlKind kind) {
    return kind == ControlKind::Separator || kind == ControlKind::RoundRectangle ||
           kind == ControlKind::DisclosureTriangle;
}

} // namespace

TEST(PrefWinLayout, HoldsTheControlsInTheirCreationOrder) {
    // How many controls there are is held by ControlsPerKindAndTextSize; here only the
    // order in which they are made.
    EXPECT_EQ(position("SaveButton"), 1);
    const char* const madeInThisOrder[] = {"SaveButton",      "PrefMenuTab", "PreGroupBox",
                                           "NummerRomFeld",   "Listbox1",    "PMOpener",
                                           "CurrentPresetTXT"};
    // Compares neighbours, so other controls may stand between the named ones. A name missing from
    // the table has position 0 and fails as the right-hand side of its comparison, since no
    // position is below 0.
    for (size_t i = 1; i < std::size(madeInThisOrder); ++i)
        EXPECT_LT(position(madeInThisOrder[i - 1]), position(madeInThisOrder[i]))
            << madeInThisOrder[i];
    EXPECT_EQ(position("CurrentPresetTXT"), int(std::size(PrefWinLayout))) << "made last";
}

TEST(PrefWinLayout, NamesAreUniqueAndEveryEnclosingControlIsMadeFirst) {
    std::set<std::string_view> made;
    for (const ControlRow& row : PrefWinLayout) {
        // Must stop the test on null, because the insert below turns the name into a string_view.
        ASSERT_NE(row.name, nullptr);
        // The lookup comes before the row's own name is inserted, so a control that names itself
        // or a later control as its enclosure fails. This also proves that every enclosing name
        // exists, which the page and bounds tests rely on when they skip names that find doesn't
        // know.
        if (row.inside) {
            EXPECT_TRUE(made.count(row.inside)) << row.name << " inside " << row.inside;
        }
        // insert reports false in second when an equal name is already in the set; the views
        // compare by content, so two separate literals with the same text count as duplicates.
        EXPECT_TRUE(made.insert(row.name).second) << row.name << " twice";
    }
}

TEST(PrefWinLayout, ControlsCarryTheTabPageOfWhatEnclosesThem) {
    for (const ControlRow& row : PrefWinLayout) {
        // Three cases: a control directly in the window has page 0, a direct child of the tab
        // panel names page 1 or 2, and anything deeper repeats the page of its enclosure.
        // PrefixMenuAdd, for example, is on page 1 because PreGroupBox is.
        if (!row.inside) {
            EXPECT_EQ(row.page, 0) << row.name;
        } else if (str(row.inside) == "PrefMenuTab") {
            EXPECT_TRUE(row.page == 1 || row.page == 2) << row.name;
        } else if (const ControlRow* panel = find(row.inside)) {
            EXPECT_EQ(row.page, panel->page) << row.name << " on " << row.inside;
        }
    }
}

// Positions are measured from one common origin, not from the enclosing control, so the edges can
// be compared directly. PrefixMenuAdd ends at 480 + 86 = 566 and 155 + 24 = 179, within
// PreGroupBox, which ends at 25 + 550 = 575 and 142 + 50 = 192. Touching edges are allowed. Since
// each enclosure is checked against its own, deeper nesting is covered as well.
TEST(PrefWinLayout, EveryControlLiesWithinWhatEnclosesIt) {
    for (const ControlRow& row : PrefWinLayout) {
        const ControlRow* outer = row.inside ? find(row.inside) : nullptr;
        if (!outer)
            continue;
        EXPECT_GE(row.left, outer->left) << row.name;
        EXPECT_GE(row.top, outer->top) << row.name;
        EXPECT_LE(row.left + row.width, outer->left + outer->width) << row.name;
        EXPECT_LE(row.top + row.height, outer->top + outer->height) << row.name;
    }
}

TEST(PrefWinLayout, SampleControlsAcrossTheWindow) {
    // text nullptr: not checked here (the pop-up rows have a test of their
    // own); "" an empty caption.
    struct Sample {
        const char* name;
        ControlKind kind;
        // "" stands for a control with no enclosure, because str turns the row's null into an
        // empty view.
        const char* inside;
        int page;
        int left, top, width, height;
        const char* text;
        const char* font;
        int textSize;
        int initial; // check box or tab panel value, pop-up row; -1 none
        const char* mask;
        int limit;
    };
    const Sample samples[] = {
        {"SaveButton", ControlKind::PushButton, "", 0, 445, 343, 130, 20, "Save as Default Set",
         "Lucida Grande", 12, 0, "", 0},
        {"Separator2", ControlKind::Separator, "", 0, 0, 325, 600, 1, "", "", 0, 0, "", 0},
        {"PrefMenuTab", ControlKind::TabPanel, "", 0, 13, 7, 574, 300, "File Name\nOptions/ Saving",
         "Lucida Grande", 12, 0, "", 0},
        {"UseCopyFileBox", ControlKind::CheckBox, "PrefMenuTab", 2, 40, 81, 320, 20,
         "   Copy files to the Default Folder and rename them.", "System", 11, 0, "", 0},
        {"AddFilesBox", ControlKind::CheckBox, "PrefMenuTab", 2, 40, 235, 250, 20,
         "   On drop, add files to a batch.", "System", 11, 0, "", 0},
        {"RenameMenu", ControlKind::PopupMenu, "PrefMenuTab", 1, 25, 54, 300, 20, nullptr,
         "Lucida Grande", 12, 0, "", 0},
        {"PreGroupBox", ControlKind::GroupBox, "PrefMenuTab", 1, 25, 142, 550, 50, "", "System", 12,
         0, "", 0},
        {"PrefixMenuAdd", ControlKind::CheckBox, "PreGroupBox", 1, 480, 155, 86, 24,
         "  Add it after\n  Prefix text.", "System", 10, 0, "", 0},
        {"PrefixMenu", ControlKind::PopupMenu, "PreGroupBox", 1, 212, 158, 120, 16, nullptr,
         "System", 10, 0, "", 0},
        {"PrefixMPSep", ControlKind::PopupMenu, "PreGroupBox", 1, 431, 170, 40, 16, nullptr,
         "System", 10, 3, "", 0},
        {"SuffixMenu", ControlKind::PopupMenu, "SufGroupBox", 1, 212, 214, 120, 18, nullptr,
         "System", 10, 0, "", 0},
        {"SuffixMenuAdd", ControlKind::CheckBox, "SufGroupBox", 1, 480, 211, 86, 24,
         "  Add it after\n  Suffix text.", "System", 10, 0, "", 0},
        {"ExtensionField", ControlKind::TextField, "ExtGroupBox", 1, 340, 151, 45, 18, "", "System",
         10, -1, "AAAA", 4},
        {"TargetFolderMonitorFeld", ControlKind::Label, "BGpath", 2, 80, 142, 440, 26,
         "Line1\nLine2", "System", 10, -1, "", 0},
        {"NummerFeld", ControlKind::TextField, "IDXGroupBox", 1, 336, 89, 120, 18, "", "System", 10,
         -1, "####################", 0},
        {"LastIndexBox", ControlKind::CheckBox, "IDXGroupBox", 1, 466, 99, 100, 20,
         " Use last index", "System", 10, 0, "", 0},
        {"NrFirstFileText", ControlKind::Label, "IDXGroupBox", 1, 132, 89, 150, 18,
         "Number of the first File:", "System", 11, -1, "", 0},
        {"NummerRomFeld", ControlKind::TextField, "IDXRomGroupBox", 1, 345, 130, 120, 18, "",
         "System", 10, -1, "####", 4},
        {"IncrementRomFeld", ControlKind::TextField, "IDXRomGroupBox", 1, 345, 152, 120, 18, "",
         "System", 10, -1, "####################", 0},
        {"PrefixAddRomSepFeld", ControlKind::TextField, "PrefSufRomGroupBox", 1, 443, 152, 20, 18,
         "", "System", 11, -1, "", 1},
        {"RoundRectangle1", ControlKind::RoundRectangle, "PrefMenuTab", 2, 25, 54, 180, 18, "", "",
         0, -1, "", 0},
        {"AddAtPositionGroupBox", ControlKind::RoundRectangle, "PrefMenuTab", 1, 24, 122, 550, 80,
         "", "", 0, -1, "", 0},
        {"AddAtPosText2", ControlKind::Label, "AddAtPositionGroupBox", 1, 108, 168, 120, 18,
         "after letter positon", "System", 11, -1, "", 0},
        {"AddAtPositionField", ControlKind::TextField, "AddAtPositionGroupBox", 1, 239, 168, 45, 18,
         "", "System", 11, -1, "###", 3},
        {"TruncateGroupBox", ControlKind::RoundRectangle, "PrefMenuTab", 1, 26, 136, 550, 50, "",
         "", 0, -1, "", 0},
        {"TruncateText2", ControlKind::Label, "TruncateGroupBox", 1, 301, 152, 140, 18,
         "Characters from ....", "System", 11, -1, "", 0},
        {"PrefRandomURangeFeld", ControlKind::TextField, "AddRandomPrefGroupBox", 1, 244, 150, 60,
         18, "", "System", 11, -1, "########", 0},
        {"NameListSepMenu", ControlKind::PopupMenu, "ImportNamelistGroupBox", 1, 42, 135, 180, 18,
         nullptr, "Lucida Grande", 11, 0, "", 0},
        {"Listbox1", ControlKind::ListBox, "ImportNamelistGroupBox", 1, 239, 99, 320, 160,
         "File #\nFile Name", "Lucida Grande", 11, -1, "", 0},
        {"NameListFilePathFeld", ControlKind::Label, "NameListFilePathFeldBG", 1, 49, 268, 502, 14,
         "No name list file.", "Lucida Grande", 11, -1, "", 0},
        {"PMOpener", ControlKind::DisclosureTriangle, "", 0, -20, -20, 10, 10, "", "", 0, 0, "", 0},
        {"CurrentPresetTXT", ControlKind::Label, "", 0, 20, 310, 170, 18,
         "Current Preset in Main Window:", "System", 10, -1, "", 0},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        const ControlRow* row = find(s.name);
        // A missing row ends the whole test, so the samples after it go unchecked until the name
        // is found again.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, s.kind);
        EXPECT_EQ(str(row->inside), s.inside);
        EXPECT_EQ(row->page, s.page);
        EXPECT_EQ(row->left, s.left);
        EXPECT_EQ(row->top, s.top);
        EXPECT_EQ(row->width, s.width);
        EXPECT_EQ(row->height, s.height);
        // The null test is on the sample, not on the row: a null expectation skips the check,
        // while "" demands that the row's text be null or empty.
        if (s.text) {
            EXPECT_EQ(str(row->text), s.text);
        }
        EXPECT_EQ(str(row->font), s.font);
        EXPECT_EQ(row->textSize, s.textSize);
        // Pop-ups keep their starting row in listIndex and the other kinds keep theirs in value,
        // so the same sample number is checked against a different field. PrefixMPSep starts at 3,
        // the fourth row, which PopupMenuRows shows to be the en dash.
        if (row->kind == ControlKind::PopupMenu) {
            EXPECT_EQ(row->listIndex, s.initial);
        } else if (s.initial >= 0) {
            EXPECT_EQ(row->value, s.initial);
        }
        EXPECT_EQ(str(row->mask), s.mask);
        EXPECT_EQ(row->limit, s.limit);
    }
}

TEST(PrefWinLayout, PopupMenuRows) {
    // The en dash is spelled as its three UTF-8 bytes, so the expected text doesn't depend on how
    // the compiler reads this source file.
    const std::string enDash = "\xE2\x80\x93";
    const struct {
        const char* menu;
        size_t rows;
        // Counts from 0, like listIndex.
        int row;
        std::string text;
    } cases[] = {
        // How many rows each menu has is its table's to say; the layout
        // shows them all.
        {"RenameMenu", naming::RenameMenuRows.size(), 0, "New name with Index, Prefix and Suffix"},
        {"RenameMenu", naming::RenameMenuRows.size(), 10, "Change only the File-Extension"},
        {"RenameMenu", naming::RenameMenuRows.size(), 14, "Convert all Characters to Titlecase"},
        {"RenameMenu", naming::RenameMenuRows.size(), 22, "Add a String after letter position..."},
        {"PrefixMenu", naming::DateTimeModeRows.size(), 0, "Add current ..."},
        {"PrefixMenu", naming::DateTimeModeRows.size(), 11, "Month name + Year"},
        {"SuffixMenu", naming::DateTimeModeRows.size(), 15, "Time (Hour + Minute + Second)"},
        {"PrefixMDSep", settingsforms::SeparatorShown.size(), 0, "_"},
        {"PrefixMPSep", settingsforms::SeparatorShown.size(), 3, enDash},
        {"SuffixMDSep", settingsforms::SeparatorShown.size(), 3, enDash},
        {"SuffixMSSep", settingsforms::SeparatorShown.size(), 5, " "},
        {"NameListSepMenu", naming::NameListSeparatorRows.size(), 0, "Comma separated list"},
        {"NameListSepMenu", naming::NameListSeparatorRows.size(), 3, "Tab separated list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " row " + std::to_string(c.row));
        const ControlRow* menu = find(c.menu);
        ASSERT_NE(menu, nullptr);
        const std::vector<std::string> rows = lines(menu->text);
        // Has to be fatal, because the next line indexes rows without a bounds check. A line break
        // too many or too few in the menu text shows up here as a wrong count.
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[c.row], c.text);
    }
}

TEST(PrefWinLayout, SeparatorLinesOfTheModeMenuAreNoModes) {
    const std::vector<std::string> rows = lines(find("RenameMenu")->text);
    // The loop uses one index for both lists, so their lengths must agree first.
    ASSERT_EQ(rows.size(), naming::RenameMenuRows.size());
    // Comparing the two conditions for equality checks both directions: a "-" row must have no
    // rule, and a row without a rule must read "-". A new mode therefore needs its caption and its
    // rule at the same index.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i] == "-", !naming::RenameMenuRows[i].rule.has_value()) << "row " << i;
}

TEST(PrefWinLayout, AffixPanelsAndRandomPanelsAreAlikeControlForControl) {
    // Pairs at the same offset from their panels, with the same kind, size
    // and look; the date menus differ in height only.
    const struct {
        const char* panel;
        const char* twinPanel;
        std::vector<std::pair<const char*, const char*>> children;
    } cases[] = {
        {"PreGroupBox",
         "SufGroupBox",
         {{"PrefixFeld", "SuffixFeld"},
          {"PrefixText", "SuffixText"},
          {"PrefixMenuAdd", "SuffixMenuAdd"},
          {"PrefixMM", "SuffixMM"},
          {"PrefixMDSep", "SuffixMDSep"},
          {"Sep1", "Sep3"},
          {"Sep2", "Sep4"},
          {"PrefixMPSep", "SuffixMSSep"}}},
        {"AddRandomPrefGroupBox",
         "AddRandomSufGroupBox",
         {{"PrefAddRandomText", "SufAddRandomText"},
          {"PrefSufRandomFeld", "SufSufRandomFeld"},
          {"PrefSufAddRandomText", "SufsufAddRandomText"},
          {"PrefPrefRandomFeld", "SufPrefRandomFeld"},
          {"PrefPrefAddRandomText", "SufPrefAddRandomText"},
          {"PrefRandomURangeFeld", "SufRandomURangeFeld"},
          {"PrefRandomURangeText", "SufRandomURangeText"},
          {"PrefRandomORangeText", "SufRandomORangeText"},
          {"PrefRandomORangeFeld", "SufRandomORangeFeld"}}},
    };
    // Offsets are taken from each panel's own corner, so the panels may stand at different places.
    // PrefixMenuAdd is 155 - 142 = 13 below the top of PreGroupBox; SuffixMenuAdd is at 211, so
    // SufGroupBox has to start at 198. Captions are not compared, since they differ by design of
    // the text, as in "Prefix text." and "Suffix text.".
    for (const auto& c : cases) {
        const ControlRow* panel = find(c.panel);
        const ControlRow* twinPanel = find(c.twinPanel);
        ASSERT_TRUE(panel && twinPanel);
        EXPECT_EQ(panel->width, twinPanel->width);
        EXPECT_EQ(panel->height, twinPanel->height);
        for (const auto& [name, twinName] : c.children) {
            SCOPED_TRACE(std::string(name) + " / " + twinName);
            const ControlRow* a = find(name);
            const ControlRow* b = find(twinName);
            ASSERT_TRUE(a && b);
            // Without this, a control moved to another panel could still pass on matching offsets
            // alone.
            EXPECT_EQ(str(a->inside), c.panel);
            EXPECT_EQ(str(b->inside), c.twinPanel);
            EXPECT_EQ(a->kind, b->kind);
            EXPECT_EQ(a->left - panel->left, b->left - twinPanel->left);
            EXPECT_EQ(a->top - panel->top, b->top - twinPanel->top);
            EXPECT_EQ(a->width, b->width);
            EXPECT_EQ(a->height, b->height);
            EXPECT_EQ(a->textSize, b->textSize);
            EXPECT_EQ(a->bold, b->bold);
            EXPECT_EQ(a->align, b->align);
            EXPECT_EQ(str(a->mask), str(b->mask));
            // Ties the starting rows together: changing the separator that PrefixMPSep starts with
            // means changing SuffixMSSep too.
            EXPECT_EQ(a->listIndex, b->listIndex);
            EXPECT_EQ(a->tabIndex, b->tabIndex);
        }
    }
    // The date menus are kept out of the pairs above because the height comparison there would
    // fail for 16 against 18. Their top offsets must still agree: 158 - 142 = 16 and 214 - 198 =
    // 16.
    EXPECT_EQ(find("PrefixMenu")->height, 16);
    EXPECT_EQ(find("SuffixMenu")->height, 18);
    EXPECT_EQ(find("PrefixMenu")->top - find("PreGroupBox")->top,
              find("SuffixMenu")->top - find("SufGroupBox")->top);
}

TEST(PrefWinLayout, TextSizesAndFonts) {
    for (const ControlRow& row : PrefWinLayout)
        EXPECT_EQ(row.textSize == 0, takesNoText(row.kind)) << row.name;

    const std::set<std::string_view> lucida = {"RenameMenu", "NameListSepMenu",
                                               "NameListFilePathFeld"};
    for (const ControlRow& row : PrefWinLayout) {
        // Push buttons, the tab panel and list boxes take Lucida Grande by kind; the named
        // exceptions are pop-ups and a label, whose kinds otherwise use System. A further pop-up
        // or label in Lucida Grande has to be added to the set.
        const bool wantsLucida = row.kind == ControlKind::PushButton ||
                                 row.kind == ControlKind::TabPanel ||
                                 row.kind == ControlKind::ListBox || lucida.count(row.name);
        // The kinds without text are decided first, and for them a null font passes as well as an
        // empty one.
        const char* font = takesNoText(row.kind) ? "" : wantsLucida ? "Lucida Grande" : "System";
        EXPECT_EQ(str(row.font), font) << row.name;
    }
}

// The one place that holds how many controls the window has, by kind and by
// text size (0: the kinds that show no text).
TEST(PrefWinLayout, ControlsPerKindAndTextSize) {
    // The total, the counts by kind and the counts by text size each add up to 124, so adding or
    // removing a control means changing all three. The 20 rows of size 0 are the 16 round
    // rectangles, 3 separators and 1 disclosure triangle.
    EXPECT_EQ(std::size(PrefWinLayout), 124u);
    const std::map<ControlKind, int> expected = {
        {ControlKind::PushButton, 7},
        {ControlKind::CheckBox, 9},
        {ControlKind::PopupMenu, 8},
        {ControlKind::TextField, 26},
        {ControlKind::Label, 50},
        {ControlKind::GroupBox, 2},
        {ControlKind::RoundRectangle, 16},
        {ControlKind::Separator, 3},
        {ControlKind::TabPanel, 1},
        {ControlKind::ListBox, 1},
        {ControlKind::DisclosureTriangle, 1},
    };
    // A kind gets an entry when its first row is counted. A row of a kind absent from the expected
    // map, such as Rectangle, therefore adds a key and makes the maps differ.
    std::map<ControlKind, int> counts;
    for (const ControlRow& row : PrefWinLayout)
        ++counts[row.kind];
    EXPECT_EQ(counts, expected);

    const std::map<int, int> expectedSizes = {{12, 20}, {11, 52}, {10, 32}, {0, 20}};
    std::map<int, int> sizes;
    for (const ControlRow& row : PrefWinLayout)
        ++sizes[row.textSize];
    EXPECT_EQ(sizes, expectedSizes);
}

TEST(PrefWinLayout, AccessorListMatchesTheTable) {
    struct Accessor {
        const char* className;
        const char* name;
    };
// Turns each entry of the .def list into a pair of strings and ignores the arguments after the
// first two. An entry beginning CONTROL(PushButton, SaveButton, ...) becomes
// Accessor{"PushButton", "SaveButton"}, followed by the comma that separates the array elements.
// The macro has to be defined before the include.
#define CONTROL(cls, control, ...) Accessor{#cls, #control},
    const Accessor accessors[] = {
#include "settings/ui/prefwindowlayout.def"
    };
#undef CONTROL
    // Both arrays are indexed together below, so a difference in length must end the test here.
    ASSERT_EQ(std::size(accessors), std::size(PrefWinLayout));
    for (size_t i = 0; i < std::size(accessors); ++i) {
        // Comparing by index holds the list to the table's order as well as to its names.
        EXPECT_EQ(str(accessors[i].name), str(PrefWinLayout[i].name)) << "position " << i + 1;
        EXPECT_EQ(str(accessors[i].className), className(PrefWinLayout[i].kind))
            << accessors[i].name;
    }
}

TEST(PrefWinLayout, OnlyTheFieldsAndTheNameListTakeTheKeyboardFocus) {
    for (const ControlRow& row : PrefWinLayout) {
        // The comparison below works both ways: each text field and list box must be a tab stop,
        // and every other kind, check boxes and pop-ups included, must not be.
        const bool focusable =
            row.kind == ControlKind::TextField || row.kind == ControlKind::ListBox;
        EXPECT_EQ(row.tabStop, focusable) << row.name;
    }
}

TEST(PrefWinLayout, TabKeyOrderWithinPanels) {
    // Numbered controls first, by number; the rest in creation order.
    const auto tabOrder = [](std::string_view panel) {
        std::vector<const ControlRow*> children;
        // Takes direct children of the panel that are tab stops; labels and controls of nested
        // panels stay out.
        for (const ControlRow& row : PrefWinLayout)
            if (str(row.inside) == panel && row.tabStop)
                children.push_back(&row);
        // The sort must be stable: children of equal rank keep the order in which the table
        // creates them, and that order is what the expectations for unnumbered panels spell out.
        // In IDXRomGroupBox this puts SuffixRomFeld before PrefixRomFeld.
        std::stable_sort(children.begin(), children.end(), [](const auto* a, const auto* b) {
            const auto rank = [](const ControlRow* r) {
                // A negative tabIndex means unnumbered and ranks as 1000, behind the numbered
                // controls as long as their numbers stay below that.
                return r->tabIndex < 0 ? 1000 : r->tabIndex;
            };
            return rank(a) < rank(b);
        });
        std::vector<std::string> names;
        for (const ControlRow* row : children)
            names.emplace_back(row->name);
        return names;
    };
    const struct {
        const char* panel;
        std::vector<std::string> order;
    } cases[] = {
        {"PreGroupBox", {"PrefixFeld"}},
        {"IDXGroupBox", {"NummerFeld", "IncrementFeld"}},
        {"IDXRomGroupBox", {"NummerRomFeld", "IncrementRomFeld", "SuffixRomFeld", "PrefixRomFeld"}},
        {"PrefSufRomGroupBox",
         {"SuffixAddRomFeld", "PrefixAddRomFeld", "PrefixAddRomSepFeld", "SuffixAddRomSepFeld"}},
        {"AddAtPositionGroupBox", {"AddAtPositionField", "AddAtPositionTextField"}},
        {"AddRandomPrefGroupBox",
         {"PrefPrefRandomFeld", "PrefRandomURangeFeld", "PrefRandomORangeFeld",
          "PrefSufRandomFeld"}},
        {"AddRandomSufGroupBox",
         {"SufPrefRandomFeld", "SufRandomURangeFeld", "SufRandomORangeFeld", "SufSufRandomFeld"}},
        {"ImportNamelistGroupBox", {"Listbox1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tabOrder(c.panel), c.order) << c.panel;

    // Outside the insert and random panels nothing is numbered.
    const std::set<std::string_view> numbered = {"AddAtPositionGroupBox", "AddRandomPrefGroupBox",
                                                 "AddRandomSufGroupBox"};
    // Covers controls of every kind, not just tab stops. A control without an enclosure looks up
    // "", which is not in the set, so it must be unnumbered too.
    for (const ControlRow& row : PrefWinLayout) {
        if (!numbered.count(str(row.inside))) {
            EXPECT_EQ(row.tabIndex, -1) << row.name;
        }
    }
}

TEST(PrefWinLayout, OnlyTheDrawerFlagStartsHiddenAndDisabled) {
    for (const ControlRow& row : PrefWinLayout) {
        // PMOpener is the one row expected to be both invisible and disabled. It also lies outside
        // the window's origin: at -20 with a size of 10, it ends at -10.
        const bool drawerFlag = str(row.name) == "PMOpener";
        EXPECT_EQ(row.visible, !drawerFlag) << row.name;
        EXPECT_EQ(row.enabled, !drawerFlag) << row.name;
    }
}

TEST(PrefWinLayout, HelpTagsOfTheWindowButtons) {
    const struct {
        const char* name;
        const char* help;
    } cases[] = {
        {"SaveButton", "Saves the current setting as Default Set."},
        {"ResetButton", "Resets the Default Set to the factory settings."},
        {"CancelButton", "Closes the Preferences window without any changes."},
        {"PresetWinButton", "Opens and closes the Preset window."},
    };
    // Counts rows whose help is not null, so even an empty help string would count. Together with
    // the text checks below, the count shows that no control besides the listed ones has a help
    // tag.
    int tagged = 0;
    for (const ControlRow& row : PrefWinLayout)
        tagged += row.help != nullptr;
    EXPECT_EQ(tagged, int(std::size(cases)));
    for (const auto& c : cases)
        EXPECT_EQ(str(find(c.name)->help), c.help) << c.name;
}

TEST(PrefWinLayout, LooksOfSingleControls) {
    // Binding a reference to the result of find requires the name to exist; there is no null check
    // here.
    const ControlRow& path = *find("TargetFolderMonitorFeld");
    EXPECT_TRUE(path.italic);
    EXPECT_TRUE(path.multiline);
    EXPECT_EQ(path.align, Qt::AlignCenter);
    EXPECT_TRUE(find("NameMonitorFeld")->multiline);
    // qRgb sets the alpha to 255, so this grey is 0xff595959.
    EXPECT_EQ(find("NameListFilePathFeld")->textColor, qRgb(89, 89, 89));
    // The flags are compared as a whole, so a missing vertical flag or an additional one fails.
    EXPECT_EQ(find("NameListFilePathFeld")->align, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(find("PrefixMM")->textColor, qRgb(169, 69, 0));
    EXPECT_EQ(find("MWCurrentPreset")->textColor, qRgb(101, 101, 101));
    EXPECT_FALSE(find("PrefixAddRomSepText")->bold) << "the separator captions are plain";
    EXPECT_TRUE(find("AddAtPositionField")->bold);

    const ControlRow& list = *find("Listbox1");
    EXPECT_EQ(list.columnCount, 2);
    // Two comma-separated entries, one for each of the two columns and for the two headings in the
    // list's text.
    EXPECT_EQ(str(list.columnWidths), "50,*");
    EXPECT_TRUE(list.singleSelection);

    const ControlRow& band = *find("RoundRectangle1");
    EXPECT_EQ(band.fill, qRgb(229, 229, 229));
    EXPECT_EQ(band.border, qRgb(153, 153, 153));
    EXPECT_EQ(band.borderWidth, 1);
    // The corner size is held for every round rectangle, while the fill and border above are
    // checked on RoundRectangle1 alone.
    for (const ControlRow& row : PrefWinLayout) {
        if (row.kind == ControlKind::RoundRectangle) {
            EXPECT_EQ(row.ovalWidth, 16) << row.name;
            EXPECT_EQ(row.ovalHeight, 16) << row.name;
        }
    }
}
