// The built program while another program holds a folder of its job for
// itself, as a backup script's `flock -x` does: the window answers Escape
// and a signal to end, and the job goes on past that folder and ends.
#include "presets/preferencefiles.h"
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/foreignlock.h"
#include "support/helperprograms.h"
#include "support/remotescreen.h"
#include "support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace {

// The holder lets go after this long at the latest, far beyond every wait
// of these tests: a program that waits for it fails them instead of hanging.
constexpr int GuardSeconds = 180;

// The program started on the files one/a.txt, held/b.txt, three/c.txt and
// four/d.txt with the holiday preset, while another program holds the
// folder "held", and "four" too where asked.
struct HeldFolderRun {
    TempPreferences prefs;
    QTemporaryDir work;
    QTemporaryDir runtime;
    QProcess quindle;
    std::optional<ForeignLock> lock;
    std::optional<ForeignLock> secondLock;

    ~HeldFolderRun() {
        if (quindle.state() == QProcess::NotRunning)
            return;
        quindle.kill();
        quindle.waitForFinished(60000);
    }

    void start(bool quitAfterJob, const QString& platform = QStringLiteral("offscreen"),
               bool holdFour = false) {
        ASSERT_TRUE(work.isValid());
        for (const char* folder : {"one", "held", "three", "four"})
            ASSERT_TRUE(QDir(work.path()).mkdir(folder));
        const QList<QByteArray> files = {"one/a.txt", "held/b.txt", "three/c.txt", "four/d.txt"};
        for (const QByteArray& file : files)
            ASSERT_TRUE(writeBytes(work.filePath(file), file));
        writeCurrentPreset(
            quittingHolidayPreset({{"QuitAfterJob", quitAfterJob ? "True" : "False"}}));
        lock.emplace(work.filePath("held"), GuardSeconds);
        ASSERT_TRUE(lock->holding());
        if (holdFour) {
            secondLock.emplace(work.filePath("four"), GuardSeconds);
            ASSERT_TRUE(secondLock->holding());
        }
        ASSERT_TRUE(startQuindle(prefs, runtime, work.path().toUtf8(), files, quindle, platform));
    }
    // The first row is done: the job has come to the held folder.
    void waitForTheFirstRow() {
        ASSERT_TRUE(waitForItem(work.filePath("one"), "holiday_01.txt"))
            << "the job did not rename the first file";
    }
    // The program ends as SIGTERM ends a process.
    void endBySignal() {
        ASSERT_EQ(::kill(pid_t(quindle.processId()), SIGTERM), 0);
        ASSERT_TRUE(endsByItself(quindle)) << "Quindle did not end on SIGTERM";
        EXPECT_EQ(quindle.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(quindle.exitCode(), SIGTERM);
    }
    QStringList entries(const char* folder) const {
        return QDir(work.filePath(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// A signal to end, while the job waits for the held folder, ends the program
// as closing its window does, the waiting file untouched. The program used
// to wait for the folder for as long as the other program held it, deaf to
// the signal.
TEST(HeldFolder, ASignalEndsTheProgramWhileTheJobWaits) {
    HeldFolderRun run;
    ASSERT_NO_FATAL_FAILURE(run.start(false));
    ASSERT_NO_FATAL_FAILURE(run.waitForTheFirstRow());
    ASSERT_NO_FATAL_FAILURE(run.endBySignal());
    EXPECT_EQ(run.entries("held"), QStringList({"b.txt"}));
    EXPECT_EQ(run.entries("three"), QStringList({"c.txt"}));
}

// With its Preferences folder held as well, the program cannot write the
// window's place as it closes on the signal: it says so on its error output,
// the status file stays as it was, and the program ends. It used to wait for
// an answer to its message, which no one was there to give.
TEST(HeldFolder, ASignalEndsTheProgramThoughItsPreferencesCannotBeWritten) {
    HeldFolderRun run;
    ASSERT_NO_FATAL_FAILURE(run.start(false));
    ASSERT_NO_FATAL_FAILURE(run.waitForTheFirstRow());
    const QString status = run.prefs.path() + QStringLiteral("/com.Quindle.plist");
    const QByteArray before = readBytes(status);
    const ForeignLock preferences(run.prefs.path(), GuardSeconds);
    ASSERT_TRUE(preferences.holding());
    ASSERT_NO_FATAL_FAILURE(run.endBySignal());
    EXPECT_EQ(readBytes(status), before);
}

// Left alone, the job gives a held folder up after a while: its file keeps
// its name, and the next file is renamed. A signal to end while the job
// waits for the next held folder then ends the program as ever: the job's
// last word, which names the first folder, goes to the error output rather
// than waiting for an answer that no one would give. Once the job has
// ended, its last word waits for an answer, and a signal gives it one.
TEST(HeldFolder, TheJobGoesOnPastAHeldFolderAndASignalStillEndsIt) {
    for (const bool holdFour : {true, false}) {
        SCOPED_TRACE(holdFour ? "a signal while the job waits for a second folder"
                              : "a signal after the job's end");
        HeldFolderRun run;
        ASSERT_NO_FATAL_FAILURE(run.start(true, QStringLiteral("offscreen"), holdFour));
        ASSERT_TRUE(waitForItem(run.work.filePath("three"), "holiday_03.txt"))
            << "the job did not go on past the held folder";
        if (!holdFour) {
            ASSERT_TRUE(waitForItem(run.work.filePath("four"), "holiday_04.txt"));
        }
        ASSERT_NO_FATAL_FAILURE(run.endBySignal());
        EXPECT_EQ(run.entries("held"), QStringList({"b.txt"}));
        if (holdFour) {
            EXPECT_EQ(run.entries("four"), QStringList({"d.txt"}));
        }
    }
}

// Escape, while the job waits for the held folder, asks the stop question,
// and Escape again answers it No: the job ends with the waiting file and the
// next one untouched, and the program quits after it with status 2, the
// rows not all done.
TEST(HeldFolder, EscapeStopsTheJobWhileItWaits) {
    HeldFolderRun run;
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(run.start(true, QStringLiteral("vnc:size=800x600:port=%1").arg(port)));
    RemoteScreen screen;
    ASSERT_TRUE(screen.connect(port, QDeadlineTimer(60000)));
    ASSERT_NO_FATAL_FAILURE(run.waitForTheFirstRow());
    // A key that comes before the question shows only asks for it again.
    const QDeadlineTimer deadline(60000);
    while (!run.quindle.waitForFinished(100) && !deadline.hasExpired())
        screen.press(RemoteScreen::Escape);
    ASSERT_EQ(run.quindle.state(), QProcess::NotRunning) << "Quindle did not answer Escape";
    EXPECT_EQ(run.quindle.exitCode(), 2);
    EXPECT_EQ(run.entries("held"), QStringList({"b.txt"}));
    EXPECT_EQ(run.entries("three"), QStringList({"c.txt"}));
}

// With its Preferences folder held from the start, the program cannot write
// its status file as it starts, and says so in a message. A signal to end,
// come once the program can answer one, ends it though no one answers the
// message: its start goes on to its end, and what it would tell goes to its
// error output. It used to wait for the answer for as long as anyone liked.
TEST(HeldFolder, ASignalEndsTheProgramWhoseStartCannotWriteItsPreferences) {
    TempPreferences prefs;
    QTemporaryDir runtime;
    QTemporaryDir work;
    ASSERT_TRUE(runtime.isValid() && work.isValid());
    const ForeignLock preferences(prefs.path(), GuardSeconds);
    ASSERT_TRUE(preferences.holding());
    QProcess quindle;
    ASSERT_TRUE(startQuindle(prefs, runtime, work.path().toUtf8(), {}, quindle));
    // The program takes signals before it listens for documents.
    ASSERT_TRUE(waitForItem(runtime.path(), "quindle-documents"));
    ASSERT_EQ(::kill(pid_t(quindle.processId()), SIGTERM), 0);
    ASSERT_TRUE(endsByItself(quindle)) << "Quindle did not end on SIGTERM";
    EXPECT_EQ(quindle.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(quindle.exitCode(), SIGTERM);
    EXPECT_FALSE(QFile::exists(PreferenceFiles::statusFile().path()));
}

} // namespace
