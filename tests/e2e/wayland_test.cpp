#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/testenv.h"
#include "weston.h"

#include "presets/preferencefiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QSize Screen(1280, 1024);

// The program in a Wayland session of its own, where the compositor, not the
// program, places every window and tells no program where.
class InAWaylandSession : public ::testing::Test {
protected:
    ~InAWaylandSession() override {
        quindle_.kill();
        quindle_.waitForFinished(Weston::DeadlineMs);
    }

    void SetUp() override {
        if (const QString missing = Weston::missing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(runtime_.isValid());
        if (const QString failed = weston_.start(runtime_, Screen); !failed.isEmpty())
            GTEST_SKIP() << "weston cannot start here: " << failed.toStdString();
    }

    void start(const QList<QByteArray>& files, const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = weston_.environment();
        env.insert(extra);
        ASSERT_TRUE(startQuindle(prefs_, runtime_, work_.path().toUtf8(), files, quindle_,
                                 QStringLiteral("wayland"), env));
    }

    TempPreferences prefs_;
    QTemporaryDir runtime_;
    QTemporaryDir work_;
    Weston weston_;
    QProcess quindle_;
};

// The status file keeps the place the user's window had, which a later
// start on X11 puts it at: a run in a Wayland session, which cannot learn
// where its window stands, used to write 0, 0 over it on quitting.
TEST_F(InAWaylandSession, ARunKeepsTheRememberedWindowPlace) {
    writeQuittingPreset();
    ASSERT_TRUE(PreferenceFiles::FirstStatus("0", "300", "200"));
    ASSERT_TRUE(writeBytes(work_.filePath("alps.jpg"), "alps"));

    ASSERT_NO_FATAL_FAILURE(start({work_.filePath("alps.jpg").toUtf8()}));
    ASSERT_TRUE(endsByItself(quindle_));

    EXPECT_EQ(readBytes(work_.filePath("holiday_01.jpg")), "alps") << "the run renamed the file";
    const QString status = PreferenceFiles::statusFile().path();
    EXPECT_EQ(valueOnDisk(status, "WinPosLeft"), "300");
    EXPECT_EQ(valueOnDisk(status, "WinPosTop"), "200");
}

} // namespace
