/*
 * Drives a probe window with simulated mouse and key input and checks which events arrive at
 * handlers bound through a table. One table describes the controls, a second ties events of the
 * list to member functions, and CreateControls applies both. The handlers append to a text log
 * that is compared in full, so order and repeats count as well as presence. Static assertions
 * cover pairings of control, event and handler form that must be accepted or rejected.
 */
#include "probewindow.h"

#include "framework/ui/listboxcontrol.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/separator.h"
#include "framework/ui/windowcontent.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// clang-format off
constexpr fw::ControlRow HookControls[] = {
    {.kind = fw::ControlKind::ListBox, .name = "List",
     .left = 10, .top = 10, .width = 200, .height = 94, .text = "Names", .singleSelection = true},
    {.kind = fw::ControlKind::Separator, .name = "Line",
     .left = 220, .top = 40, .width = 70, .height = 4},
    {.kind = fw::ControlKind::PushButton, .name = "Button",
     .left = 220, .top = 10, .width = 70, .height = 20, .text = "Go", .enabled = false},
};
// clang-format on

// A window whose list reports its events through hook rows.
class HookProbe : public ProbeWindow {
public:
    static constexpr std::span<const fw::ControlRow> LayoutTable{HookControls};
    FW_CONTROL_ACCESSOR(ListBoxControl, List)
    FW_CONTROL_ACCESSOR(Separator, Line)
    FW_CONTROL_ACCESSOR(PushButton, Button)

    QStringList events;
    // Returned by List_CellClick: false lets the list select the clicked row, true leaves the
    // selection as it was.
    bool keepClicks = false;

    void CreateControls() override;
    bool List_KeyDown(const QString& key) {
        // Takes the first character, so the key text must not be empty; the Down key is logged as
        // "key 31".
        events << QString("key %1").arg(key.at(0).unicode());
        return false;
    }
    bool List_CellClick(int row, int column, int, int) {
        events << QString("click %1,%2").arg(row).arg(column);
        return keepClicks;
    }
    void List_DoubleClick() { events << "double"; }
};

constexpr fw::Hook<HookProbe> Hooks[] = {
    {"List", fw::Event::KeyDown, &HookProbe::List_KeyDown},
    {"List", fw::Event::CellClick, &HookProbe::List_CellClick},
    {"List", fw::Event::DoubleClick, &HookProbe::List_DoubleClick},
};
static_assert(fw::HooksFit<HookProbe>(HookControls, Hooks));

// The checks that keep a hook on an event its control never raises, or with
// a handler of the wrong form, out of the build.
static_assert(!fw::Raises(fw::ControlKind::PushButton, fw::Event::KeyDown));
static_assert(!fw::Raises(fw::ControlKind::TextField, fw::Event::CellClick));
static_assert(!fw::Raises(fw::ControlKind::PopupMenu, fw::Event::DoubleClick));
// The handler has the form a cell click needs, so this row fails because of the control's kind
// alone.
constexpr fw::Hook<HookProbe> ClickOnAButton[] = {
    {"Button", fw::Event::CellClick, &HookProbe::List_CellClick}};
static_assert(!fw::HooksFit<HookProbe>(HookControls, ClickOnAButton));
constexpr fw::Hook<HookProbe> KeyFormForAClick[] = {
    {"List", fw::Event::CellClick, &HookProbe::List_KeyDown}};
static_assert(!fw::HooksFit<HookProbe>(HookControls, KeyFormForAClick));

void HookProbe::CreateControls() {
    CreateControlsFrom(HookControls);
    AttachHooks<HookProbe>(Hooks);
}

struct WindowHooks : ::testing::Test {
    WindowHooks() : w(fw::Instance<HookProbe>()) {
        for (const char* name : {"Ann", "Bob", "Cy"})
            w.List().AddRow({name});
    }
    ~WindowHooks() override { closeAllWindows(); }

    // The rectangle is in viewport coordinates, so clicks go to the viewport and not to the list
    // itself.
    QPoint cell(int row) const {
        return w.List().visualRect(w.List().model()->index(row, 0)).center();
    }

    HookProbe& w;
};

TEST_F(WindowHooks, TheListsKeysClicksAndDoubleClicksReachTheirHandlers) {
    QTest::mouseClick(w.List().viewport(), Qt::LeftButton, {}, cell(1));
    EXPECT_EQ(w.List().ListIndex(), 1) << "a click the handler leaves alone selects its row";
    QTest::keyClick(&w.List(), Qt::Key_Down);
    EXPECT_EQ(w.List().ListIndex(), 2);
    QTest::mouseDClick(w.List().viewport(), Qt::LeftButton, {}, cell(0));
    EXPECT_EQ(w.events, QStringList({"click 1,0", "key 31", "click 0,0", "double"}));

    // Row 0 is still selected from the double click, so an index of 0 after clicking row 2 shows
    // that nothing moved.
    w.keepClicks = true;
    QTest::mouseClick(w.List().viewport(), Qt::LeftButton, {}, cell(2));
    EXPECT_EQ(w.List().ListIndex(), 0) << "a click the handler keeps selects nothing";
}

TEST_F(WindowHooks, APressOnAButtonOrALineNeverReachesTheWindow) {
    QTest::mouseClick(&w.Line(), Qt::LeftButton);
    QTest::mouseClick(&w.Button(), Qt::LeftButton);
    w.Button().SetEnabled(true);
    QTest::mouseClick(&w.Button(), Qt::LeftButton);
    EXPECT_TRUE(w.presses.isEmpty());
    // By the table this point lies outside the three controls: the list ends at x 210, the button
    // at y 30, the line at y 44. Its press shows that presses are counted at all.
    QTest::mouseClick(&w.Content(), Qt::LeftButton, {}, QPoint(250, 100));
    EXPECT_EQ(w.presses.size(), 1);
}

} // namespace
