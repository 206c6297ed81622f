#include "shelltest.h"

#include "framework/ui/keyboard.h"
#include "framework/ui/singleinstance.h"
#include "framework/ui/windowcontent.h"
#include "shell/aboutquindlewindow.h"

#include <QPointer>
#include <QTest>

namespace {

struct AboutTest : ShellTest {
    AboutQuindleWindow& openAbout() {
        AboutQuindleWindow& about = AboutQuindle();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&about));
        return about;
    }
    static bool aboutOpen() { return fw::SingleInstance<AboutQuindleWindow>::IfOpen() != nullptr; }
};

TEST_F(AboutTest, ShowsItsPictureVersionAndLinks) {
    AboutQuindleWindow& about = openAbout();
    EXPECT_EQ(about.Title(), "About Quindle");
    EXPECT_EQ(about.Content().size(), QSize(600, 260));
    EXPECT_EQ(about.Content().Backdrop().size(), QSize(600, 260));
    EXPECT_EQ(about.AppVersion().Text(), app.LongVersion());
    EXPECT_NE(about.AppVersion().Text(), "Version");
    EXPECT_EQ(about.StaticText3().Text(), AboutQuindleWindow::HomePageText);
    EXPECT_EQ(about.StaticText4().Text(), AboutQuindleWindow::EmailText);
    EXPECT_EQ(about.StaticText8().Left(), 36);
    EXPECT_EQ(about.StaticText8().Top(), 182);
}

TEST_F(AboutTest, AnyKeyClosesItWithoutQuitting) {
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_X, Qt::NoModifier},
        {Qt::Key_R, Qt::ControlModifier}, // a menu shortcut that nothing here carries out
        {Qt::Key_W, Qt::ControlModifier},
    };
    for (const auto& [key, modifiers] : keys) {
        AboutQuindleWindow& about = openAbout();
        QTest::keyClick(&about, key, modifiers);
        EXPECT_FALSE(aboutOpen()) << key;
    }
    EXPECT_FALSE(app.QuitRequested());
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
    fw::Keyboard::EventScope command(Qt::ControlModifier);
    about.Event_KeyDown("Q");
    EXPECT_FALSE(aboutOpen());
    EXPECT_TRUE(app.AutoQuit);
    EXPECT_TRUE(app.QuitRequested());
}

TEST_F(AboutTest, APressClosesItButALinkOnlyOpensItsTarget) {
    fw::testing::RecordedUrls urls;
    AboutQuindleWindow& about = openAbout();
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
    QPointer<AboutQuindleWindow> first(&openAbout());
    first->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    AboutQuindleWindow& second = openAbout();
    EXPECT_EQ(second.StaticText3().Text(), AboutQuindleWindow::HomePageText);
    EXPECT_EQ(second.AppVersion().Text(), app.LongVersion());
}

} // namespace
