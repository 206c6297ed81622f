/*
 * Checks the order in which the Tab key visits controls, first as pure functions over lists of
 * slots and then with key presses in a window. One function orders by tab index within each
 * container; the other reads by position, and there tab indices count only among fields that are
 * typed into. The window tests run once with the Tab key limited to text controls and once with it
 * reaching every control, and the same window gives a different order each time. Slots stand in
 * creation order, and results are indices into that list.
 */
#include "probewindow.h"

#include "framework/ui/taborder.h"
#include "framework/ui/testing.h"
#include "framework/ui/textfield.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

struct OrderCase {
    const char* fault;
    // A slot written as two numbers gives its container and its tab index. The container is an
    // index into this same list, or -1 for the window; a tab index of -1 means none.
    std::vector<fw::TabSlot> places;
    std::vector<int> expected;
};

TEST(TabOrder, ContainersOrderTheirOwnControlsByTabIndexThenCreation) {
    // In the panel case slot 1 has index 0 and comes first, followed at once by its own slots 3
    // and 5; then comes slot 0 with 2 and 4. The indices of the two panels are never compared with
    // each other.
    const OrderCase cases[] = {
        {"tab indices order the controls", {{-1, 2}, {-1, 0}, {-1, 1}}, {1, 2, 0}},
        {"without an index, after the numbered ones in creation order",
         {{-1, -1}, {-1, 1}, {-1, -1}, {-1, 0}},
         {3, 1, 0, 2}},
        {"equal indices keep creation order", {{-1, 0}, {-1, 0}, {-1, 0}}, {0, 1, 2}},
        {"a panel's controls follow the panel, never interleaved with another's",
         {{-1, 1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}},
         {1, 3, 5, 0, 2, 4}},
        {"controls nested twice", {{-1, 0}, {0, 0}, {1, 1}, {1, 0}}, {0, 1, 3, 2}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(fw::TabOrder(c.places), c.expected) << c.fault;
}

// Leaves the slot without a tab index and not typed into, so position alone orders it.
fw::TabSlot at(int left, int top, int width, int height, int container = -1, int page = 0) {
    return {.container = container,
            .page = page,
            .left = left,
            .top = top,
            .width = width,
            .height = height};
}

// Takes the slot by value and returns the changed copy. The slot is still not typed into, so its
// index should have no effect on the reading order.
fw::TabSlot numbered(fw::TabSlot slot, int tabIndex) {
    slot.tabIndex = tabIndex;
    return slot;
}

fw::TabSlot field(int left, int top, int tabIndex, int container = -1) {
    fw::TabSlot slot = at(left, top, 60, 20, container);
    slot.tabIndex = tabIndex;
    // This mark is what makes the tab index count in reading order.
    slot.typedInto = true;
    return slot;
}

TEST(ReadingOrder, LinesFromTheTopEachFromTheLeftFieldsInTheirOwnOrder) {
    // Slots that overlap in height share a line: tops of 14, 10 and 18 with a height of 20 are one
    // line, read from the left as 1, 2, 0. Fields trade places among themselves: the one at left
    // 200 has index 0 and comes before the one at left 10. In the tab panel, slot 2 is tall enough
    // to join a line with slot 1, but they are on different pages, so page 1 gives 3, 1 and then
    // page 2 gives 2, 4.
    const OrderCase cases[] = {
        {"from the top, then from the left",
         {at(200, 50, 80, 20), at(10, 10, 80, 20), at(10, 50, 80, 20), at(200, 10, 80, 20)},
         {1, 3, 2, 0}},
        {"a control a little lower on the same line is read in its place from the left",
         {at(300, 14, 80, 20), at(10, 10, 80, 20), at(150, 18, 80, 20)},
         {1, 2, 0}},
        {"a tall control makes one line of what lies beside it: its column, then it",
         {at(200, 10, 100, 200), at(10, 120, 80, 20), at(10, 20, 80, 20)},
         {2, 1, 0}},
        {"tab indices order nothing but the fields",
         {numbered(at(10, 50, 80, 20), 0), numbered(at(10, 10, 80, 20), 1)},
         {1, 0}},
        {"fields keep the order of their tab indices, wherever they stand",
         {at(10, 10, 80, 20), field(200, 40, 0), field(10, 40, 1), at(10, 70, 80, 20)},
         {0, 1, 2, 3}},
        {"a panel's fields keep their order within it, the panels their places",
         {at(10, 100, 280, 80), field(200, 140, 0, 0), field(20, 110, 1, 0), at(10, 10, 280, 80),
          field(20, 20, 0, 3)},
         {3, 4, 0, 1, 2}},
        {"a container's controls right after it",
         {at(10, 100, 80, 20), at(10, 10, 280, 80), at(200, 20, 80, 20, 1), at(20, 40, 80, 20, 1)},
         {1, 2, 3, 0}},
        {"the pages of a tab panel apart, never one line across them",
         {at(0, 0, 300, 300), at(200, 50, 80, 20, 0, 1), at(10, 60, 80, 200, 0, 2),
          at(10, 40, 80, 20, 0, 1), at(200, 100, 80, 20, 0, 2)},
         {0, 3, 1, 2, 4}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(fw::ReadingOrder(c.places), c.expected) << c.fault;
}

// Fields out of creation order, two of them inside a group box, and a
// check box that the Tab key passes by where only text controls take it.
class TabProbe : public fw::Window {
public:
    void Layout() override {
        ApplyWindowProperties({.title = "Tabs", .width = 300, .height = 200});
    }
    // Creation order, position and tab index all disagree here, so a wrong rule shows in the names
    // visited. The indices inside the group start again at 0 and count only there.
    void CreateControls() override {
        using K = fw::ControlKind;
        // clang-format off
        static const fw::ControlRow table[] = {
            {.kind = K::TextField, .name = "Third", .left = 10, .top = 10, .width = 80, .height = 20, .tabIndex = 2},
            {.kind = K::TextField, .name = "First", .left = 10, .top = 40, .width = 80, .height = 20, .tabIndex = 0},
            {.kind = K::GroupBox, .name = "Group", .left = 100, .top = 10, .width = 180, .height = 100, .tabIndex = 1},
            {.kind = K::TextField, .name = "Lower", .inside = "Group", .left = 110, .top = 70, .width = 80, .height = 20, .tabIndex = 1},
            {.kind = K::TextField, .name = "Upper", .inside = "Group", .left = 110, .top = 40, .width = 80, .height = 20, .tabIndex = 0},
            {.kind = K::CheckBox, .name = "Passed", .left = 10, .top = 130, .width = 80, .height = 20, .text = "x", .tabIndex = 0, .tabStop = false},
            {.kind = K::TextField, .name = "Unnumbered", .left = 10, .top = 160, .width = 80, .height = 20},
        };
        // clang-format on
        CreateControlsFrom(table);
    }
};

struct TabKey : ::testing::Test {
    ~TabKey() override { closeAllWindows(); }
};

TEST_F(TabKey, FollowsTheTabIndices) {
    // A named object, so the setting holds until the test ends. It is made before the window
    // opens, so the window is built under it.
    const fw::testing::TabReachScope textOnly(fw::TabReach::TextControls);
    auto& window = fw::Instance<TabProbe>();
    // Without an active window there is no focus widget, and the lines below use that pointer
    // unchecked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.FindControl<fw::TextField>("First").setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Five stops: four presses visit the others and the fifth must come round to the first.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // The group has index 1, so its fields come between First with 0 and Third with 2. Unnumbered
    // has no index and comes last, and the check box is passed by.
    EXPECT_EQ(visited, QStringList({"First", "Upper", "Lower", "Third", "Unnumbered", "First"}))
        << visited.join(", ").toStdString();
}

// Where every control takes the focus, the check box is in the Tab key's
// way too, in its place from the top; the window's own fields keep their
// order, and the group's fields follow it where it stands.
TEST_F(TabKey, ReachesEveryControlWhereThePlatformSaysSo) {
    const fw::testing::TabReachScope all(fw::TabReach::AllControls);
    auto& window = fw::Instance<TabProbe>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.FindControl<fw::TextField>("First").setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // The check box makes it six stops, so it takes one press more to come round.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // The group's height makes one line with the two fields to its left, so that column is read
    // first, then the group. Third stands above First, but the two keep their index order. Passed
    // at 130 and Unnumbered at 160 lie below.
    EXPECT_EQ(visited,
              QStringList({"First", "Third", "Upper", "Lower", "Passed", "Unnumbered", "First"}))
        << visited.join(", ").toStdString();
}

} // namespace
