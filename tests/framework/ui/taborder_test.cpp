#include "probewindow.h"

#include "framework/ui/taborder.h"
#include "framework/ui/textfield.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

struct OrderCase {
    const char* fault;
    std::vector<fw::TabSlot> places;
    std::vector<int> expected;
};

TEST(TabOrder, ContainersOrderTheirOwnControlsByTabIndexThenCreation) {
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

// Fields out of creation order, two of them inside a group box, and a
// check box that the Tab key passes by.
class TabProbe : public fw::Window {
public:
    void Layout() override {
        ApplyWindowProperties({.title = "Tabs", .width = 300, .height = 200});
    }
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
    auto& window = fw::Instance<TabProbe>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.FindControl<fw::TextField>("First").setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, QStringList({"First", "Upper", "Lower", "Third", "Unnumbered", "First"}))
        << visited.join(", ").toStdString();
}

} // namespace
