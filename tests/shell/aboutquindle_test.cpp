/*
 * Opens the about window and drives it with simulated keys and clicks, then asks whether it is
 * still open and whether the application was told to quit. The fixture opens the window and waits
 * until it is active before a test sends input. A plain key or a press on the window closes it,
 * Ctrl+Q closes it and quits, and a modifier alone or a link leaves it open. Because closing ends
 * a window's use, tests that go on afterwards open it again. One test compares drawn pixels, to
 * show that the labels' letters are not cut off.
 */
#include "shelltest.h"

#include "framework/ui/keyboard.h"
#include "framework/ui/singleinstance.h"
#include "framework/ui/windowcontent.h"
#include "shell/ui/aboutquindlewindow.h"

#include <QImage>
#include <QKeySequence>
#include <QPointer>
#include <QTest>

namespace {

// The letters a label draws, cut to their own bounds, over white: nothing
// of the label's background, nor where in the label they stand.
QImage lettersOf(fw::Label& label) {
    // Pixels of an RGB32 image read back as opaque, so white compares equal to qRgb(255, 255, 255)
    // below.
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Passing DrawChildren alone leaves out DrawWindowBackground, so the white fill stays behind
    // the letters.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Starts as a null rectangle and grows with each pixel that is not white. Ink at (3, 2) and
    // (9, 8) gives a box at (3, 2), 7 wide and 7 high.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    return image.copy(ink);
}

struct AboutTest : ShellTest {
    AboutQuindleWindow& openAbout() {
        AboutQuindleWindow& about = AboutQuindle();
        // An ASSERT needs a function returning void, so a failed wait is recorded here and the
        // test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&about));
        return about;
    }
    // Asks the single instance without opening one, so it can be used after a close, when the
    // reference from openAbout() should no longer be relied on.
    static bool aboutOpen() { return fw::SingleInstance<AboutQuindleWindow>::IfOpen() != nullptr; }
};

TEST_F(AboutTest, ShowsItsPictureVersionAndLinks) {
    AboutQuindleWindow& about = openAbout();
    EXPECT_EQ(about.Title(), "About Quindle");
    EXPECT_EQ(about.Content().size(), QSize(600, 260));
    EXPECT_EQ(about.Content().Backdrop().size(), QSize(600, 260));
    EXPECT_EQ(about.AppVersion().Text(), app.LongVersion());
    // Guards the comparison above, which would also hold if both texts were just "Version".
    EXPECT_NE(about.AppVersion().Text(), "Version");
    EXPECT_EQ(about.StaticText3().Text(), AboutQuindleWindow::HomePageText);
    EXPECT_EQ(about.StaticText4().Text(), AboutQuindleWindow::EmailText);
    EXPECT_EQ(about.StaticText8().Left(), 36);
    EXPECT_EQ(about.StaticText8().Top(), 182);
}

TEST_F(AboutTest, ItsLabelsShowTheirWholeText) {
    AboutQuindleWindow& about = openAbout();
    fw::Label* const labels[] = {&about.StaticText8(), &about.StaticText3(), &about.StaticText9(),
                                 &about.StaticText4(), &about.AppVersion()};
    for (fw::Label* label : labels) {
        EXPECT_EQ(label->height(), 12) << "the rectangles stay as they are";
        // The same text in a label with room to spare is drawn whole.
        fw::Label roomy;
        // Font, colours and alignment all change the pixels, so they must match before the two
        // drawings can be compared.
        roomy.setFont(label->font());
        roomy.setPalette(label->palette());
        roomy.setAlignment(label->alignment());
        roomy.SetText(label->Text());
        // The width stays the same and only the height grows, from 12 to 52. The letters may then
        // stand lower, which lettersOf() evens out by cropping.
        roomy.resize(label->width(), label->height() + 40);
        const QImage shown = lettersOf(*label);
        EXPECT_FALSE(shown.isNull()) << label->Text().toStdString();
        EXPECT_EQ(shown, lettersOf(roomy))
            << label->Text().toStdString() << ": ascenders or descenders are cut";
    }
}

TEST_F(AboutTest, AnyKeyClosesItWithoutQuitting) {
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_X, Qt::NoModifier},
        {Qt::Key_R, Qt::ControlModifier}, // a menu shortcut that nothing here carries out
        {Qt::Key_W, Qt::ControlModifier},
        // Keys without a text of their own.
        {Qt::Key_F1, Qt::NoModifier},
        {Qt::Key_F2, Qt::NoModifier},
        {Qt::Key_F5, Qt::NoModifier},
        {Qt::Key_F12, Qt::NoModifier},
        {Qt::Key_F5, Qt::ShiftModifier},
        {Qt::Key_Insert, Qt::NoModifier},
        {Qt::Key_Print, Qt::NoModifier},
        {Qt::Key_Menu, Qt::NoModifier},
    };
    for (const auto& [key, modifiers] : keys) {
        // Opened anew for each key, since the key before has closed it.
        AboutQuindleWindow& about = openAbout();
        QTest::keyClick(&about, key, modifiers);
        EXPECT_FALSE(aboutOpen()) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_FALSE(app.QuitRequested());
}

// A modifier pressed on its own is the first half of a chord such as
// Ctrl+Q: the window waits for the key it modifies.
TEST_F(AboutTest, AModifierAloneLeavesItOpen) {
    AboutQuindleWindow& about = openAbout();
    for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta}) {
        QTest::keyClick(&about, key);
        EXPECT_TRUE(aboutOpen()) << QKeySequence(key).toString().toStdString();
    }
    // Also shows that the window still takes keys after the lone modifiers.
    QTest::keyClick(&about, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(aboutOpen());
    EXPECT_TRUE(app.QuitRequested());
}

TEST_F(AboutTest, CtrlQInItQuits) {
    AboutQuindleWindow& about = openAbout();
    QTest::keyClick(&about, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(aboutOpen());
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_EQ(app.ExitCode(), 0);
}

TEST_F(AboutTest, CommandQReachingItsKeyEventQuitsToo) {
    AboutQuindleWindow& about = openAbout();
    // The handler is called directly with just a text, so no Qt event carries the held Control
    // key; this scope supplies it until the test ends.
    fw::Keyboard::EventScope command(Qt::ControlModifier);
    about.Event_KeyDown("Q");
    EXPECT_FALSE(aboutOpen());
    EXPECT_TRUE(app.AutoQuit);
    EXPECT_TRUE(app.QuitRequested());
}

TEST_F(AboutTest, APressClosesItButALinkOnlyOpensItsTarget) {
    // Must exist before the clicks, whose targets it collects in the order they were opened.
    fw::testing::RecordedUrls urls;
    AboutQuindleWindow& about = openAbout();
    // The labels are 12 high, so 6 is halfway down.
    QTest::mouseClick(&about.StaticText3(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 6));
    QTest::mouseClick(&about.StaticText4(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 6));
    EXPECT_TRUE(aboutOpen());
    EXPECT_EQ(urls.Urls(),
              QStringList({AboutQuindleWindow::HomePageURL, AboutQuindleWindow::EmailURL}));

    // The group box and the plain labels let the press reach the window.
    QTest::mouseClick(&about.StaticText8(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(aboutOpen());

    AboutQuindleWindow& again = openAbout();
    QTest::mouseClick(&again.Content(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    EXPECT_FALSE(aboutOpen());
}

TEST_F(AboutTest, OpeningItAgainBuildsAFreshWindowWithTheSameContent) {
    // A QPointer turns null when its object is destroyed. Comparing addresses would prove less, as
    // a new window may be given the old one's memory.
    QPointer<AboutQuindleWindow> first(&openAbout());
    first->Close();
    // Delivers a pending deleteLater() now; it would otherwise wait for control to return to the
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    AboutQuindleWindow& second = openAbout();
    EXPECT_EQ(second.StaticText3().Text(), AboutQuindleWindow::HomePageText);
    EXPECT_EQ(second.AppVersion().Text(), app.LongVersion());
}

} // namespace
