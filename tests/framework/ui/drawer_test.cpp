/*
 * Checks how a drawer window lives with the window it is attached to. Instance creates the drawer
 * unseen, and ShowWithin then makes it a child of the parent, places it and shows it; from there
 * the tests move, hide, close and type at the pair. What happened is read back from static logs
 * written by the windows' events, together with positions and the parent's record of keys. The
 * logs outlive the windows, so the fixture empties them before each test and closes the windows
 * after it.
 */
#include "probewindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

// A drawer that writes down its events; it keeps "x" to itself.
class DrawerProbe : public fw::Window {
public:
    // Static, so a test can still read "Close" when the drawer itself is gone.
    static inline QStringList log;

    void Layout() override {
        ApplyWindowProperties({.title = QStringLiteral("Drawer"),
                               .width = 300,
                               .height = 60,
                               .frame = fw::FrameKind::Drawer,
                               .closeButton = false,
                               .menuBar = false});
    }
    void Event_Open() override { log << "Open"; }
    void Event_Activate() override { log << "Activate"; }
    void Event_Close() override { log << "Close"; }
    bool Event_KeyDown(const QString& key) override {
        log << "key " + key;
        // True keeps the key in the drawer; for any other key the false answer lets it go on to
        // the parent.
        return key == QStringLiteral("x");
    }
};

// A parent that holds the rest of the program, as the settings window does.
class ModalParent : public ProbeWindow {
public:
    void Layout() override {
        ApplyWindowProperties({.title = QStringLiteral("Modal"),
                               .width = 300,
                               .height = 120,
                               .frame = fw::FrameKind::Sheet});
    }
};

struct DrawerTest : ::testing::Test {
    DrawerTest() {
        DrawerProbe::log.clear();
        ProbeWindow::log.clear();
    }
    ~DrawerTest() override { closeAllWindows(); }

    // Asks for the drawer without creating one, so null means that it has closed. Instance would
    // open a new one and hide the difference.
    static DrawerProbe* openDrawer() { return fw::SingleInstance<DrawerProbe>::IfOpen(); }
    // The drawer's top left corner where it belongs: below the parent's
    // frame, in line with its content.
    static QPoint againstBottomEdge(const fw::Window& parent) {
        // QRect::bottom() is the last row inside the rectangle, so one more is the first row below
        // it: a frame with top 100 and height 200 has bottom 299, and the drawer belongs at 300.
        // The x comes from geometry(), which leaves out the window frame's side border.
        return {parent.geometry().x(), parent.frameGeometry().bottom() + 1};
    }
};

TEST_F(DrawerTest, ShowsOnlyWithinItsParentAgainstTheBottomEdge) {
    ProbeWindow& parent = fw::Instance<ProbeWindow>();
    DrawerProbe& drawer = fw::Instance<DrawerProbe>();
    EXPECT_FALSE(drawer.isVisible()) << "a drawer is never shown on its own";
    EXPECT_EQ(DrawerProbe::log, QStringList({"Open"}));

    drawer.ShowWithin(parent);
    EXPECT_TRUE(drawer.isVisible());
    EXPECT_EQ(drawer.parentWidget(), &parent) << "a child window stays above its parent";
    EXPECT_TRUE(drawer.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(drawer.pos(), againstBottomEdge(parent));
    EXPECT_EQ(drawer.width(), parent.width());
    EXPECT_EQ(DrawerProbe::log, QStringList({"Open", "Activate"}))
        << "showing the drawer activates it";
}

TEST_F(DrawerTest, MovesHidesAndShowsWithItsParent) {
    ProbeWindow& parent = fw::Instance<ProbeWindow>();
    DrawerProbe& drawer = fw::Instance<DrawerProbe>();
    drawer.ShowWithin(parent);

    // The parent is moved by both x and y, so a drawer that followed in one direction alone would
    // be noticed.
    parent.move(parent.pos() + QPoint(40, 25));
    EXPECT_EQ(drawer.pos(), againstBottomEdge(parent));
    parent.hide();
    EXPECT_FALSE(drawer.isVisible());
    parent.show();
    EXPECT_TRUE(drawer.isVisible());
    EXPECT_EQ(drawer.pos(), againstBottomEdge(parent));

    // A drawer closed by itself does not come back with its parent.
    drawer.Close();
    // Hiding and showing the parent is what brought the drawer back above, so the same pair of
    // calls must now leave it closed.
    parent.hide();
    parent.show();
    EXPECT_EQ(openDrawer(), nullptr);
    EXPECT_EQ(DrawerProbe::log.count("Close"), 1);
}

TEST_F(DrawerTest, ClosesWithItsParentAfterTheParentsOwnClose) {
    ProbeWindow& parent = fw::Instance<ProbeWindow>();
    fw::Instance<DrawerProbe>().ShowWithin(parent);
    parent.Close();
    EXPECT_EQ(ProbeWindow::log.last(), "Probe.Close");
    EXPECT_EQ(DrawerProbe::log.last(), "Close");
    EXPECT_EQ(openDrawer(), nullptr);
    // Carries out deletions that wait for the event loop. Destroying the drawer must not run its
    // Close event a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DrawerProbe::log.count("Close"), 1);
}

TEST_F(DrawerTest, KeysAndMenuCommandsItLeavesGoOnToItsParent) {
    ProbeWindow& parent = fw::Instance<ProbeWindow>();
    DrawerProbe& drawer = fw::Instance<DrawerProbe>();
    drawer.ShowWithin(parent);
    int chosen = 0;
    // The handler is added after the drawer is attached, and to the parent alone. The drawer has
    // to look it up in its parent when asked, not copy the handlers at ShowWithin.
    parent.AddMenuHandler("FileQuit", [&] { ++chosen; });
    EXPECT_TRUE(drawer.HasMenuHandler("FileQuit"));
    EXPECT_FALSE(drawer.HasMenuHandler("EditUndo"));
    drawer.RunMenuHandler("FileQuit");
    EXPECT_EQ(chosen, 1);

    QTest::keyClick(&drawer, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(&drawer, Qt::Key_X);
    // The first two entries are "Open" and "Activate" from creating and showing the drawer; mid(2)
    // leaves the keys. The drawer sees both keys first, whoever handles them in the end.
    EXPECT_EQ(DrawerProbe::log.mid(2), QStringList({"key w", "key x"}));
    EXPECT_EQ(parent.keys, QStringList({"w"})) << "x was the drawer's own";
    // One entry, for Ctrl+W: the modifier must reach the parent along with the key.
    EXPECT_EQ(parent.commandHeld, QList<bool>({true}));
}

// The parent may hold every other window, as the settings window does; its
// drawer still takes input. Input goes to the window, where modality acts.
TEST_F(DrawerTest, TakesInputWhileItsParentIsModal) {
    ModalParent& parent = fw::Instance<ModalParent>();
    ASSERT_EQ(QApplication::activeModalWidget(), &parent);
    DrawerProbe& drawer = fw::Instance<DrawerProbe>();
    drawer.ShowWithin(parent);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&drawer));
    QTest::keyClick(drawer.windowHandle(), Qt::Key_X);
    EXPECT_EQ(DrawerProbe::log.last(), "key x");
}

TEST_F(DrawerTest, EveryActivationRunsTheActivateEvent) {
    ProbeWindow& parent = fw::Instance<ProbeWindow>();
    DrawerProbe& drawer = fw::Instance<DrawerProbe>();
    drawer.ShowWithin(parent);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&drawer, &activate);
    QApplication::sendEvent(&drawer, &activate);
    // One activation comes from ShowWithin and two from the events sent here. The second of these
    // arrives with no deactivation in between and still counts.
    EXPECT_EQ(DrawerProbe::log.count("Activate"), 3);
}

} // namespace
