// The built program while the volume of its job, or of the job's Undo, stops
// answering, as a card reader that hangs or a server gone quiet leaves it:
// the volume's FUSE daemon is stopped (SIGSTOP) once the job or Undo has
// begun, and goes on later (SIGCONT). The window answers meanwhile, a signal
// ends the program within two seconds, and no file is lost or left under two
// names.
#include "quindleprocess.h"
#include "stoppedvolumes.h"
#include "support/helperprograms.h"
#include "support/remotescreen.h"
#include "support/testenv.h"
#include "support/volumes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr int Files = 2000;
// How many photos Undo has begun to give their names back when the volume
// stops: the first renames back.
constexpr int FirstRenamesBack = 10;

// Stops a volume's daemon (SIGSTOP) from a thread of its own the moment the
// n-th name with the prefix appears in the folder, made or renamed to there,
// whatever the test's own thread is busy with then. It watches nothing where
// inotify cannot be had.
class DaemonStopper {
public:
    DaemonStopper(const QString& folder, QByteArray prefix, int nth, pid_t daemon)
        : prefix_(std::move(prefix)), nth_(nth), daemon_(daemon) {
        watch_ = ::inotify_init1(IN_CLOEXEC);
        if (watch_ < 0 || ::pipe2(cancel_, O_CLOEXEC) != 0 ||
            ::inotify_add_watch(watch_, QFile::encodeName(folder).constData(),
                                IN_CREATE | IN_MOVED_TO) < 0)
            return;
        thread_ = std::thread([this] { watch(); });
    }
    ~DaemonStopper() {
        if (thread_.joinable()) {
            [[maybe_unused]] const ssize_t written = ::write(cancel_[1], "x", 1);
            thread_.join();
        }
        for (const int fd : {watch_, cancel_[0], cancel_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    DaemonStopper(const DaemonStopper&) = delete;
    DaemonStopper& operator=(const DaemonStopper&) = delete;

    bool watching() const { return thread_.joinable(); }
    bool stopped() const { return stopped_.load(std::memory_order_acquire); }
    // The stopped daemon, once stopped() says so.
    std::unique_ptr<volumes::StoppedDaemon> take() {
        return stopped() ? std::move(daemon) : nullptr;
    }

private:
    void watch() {
        int seen = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd fds[] = {{watch_, POLLIN, 0}, {cancel_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0)
                return;
            const ssize_t got = ::read(watch_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len == 0 || !QByteArray(event->name).startsWith(prefix_) ||
                    ++seen < nth_)
                    continue;
                daemon = std::make_unique<volumes::StoppedDaemon>(daemon_);
                stopped_.store(true, std::memory_order_release);
                return;
            }
        }
    }

    QByteArray prefix_;
    int nth_;
    pid_t daemon_;
    int watch_ = -1;
    int cancel_[2] = {-1, -1};
    std::unique_ptr<volumes::StoppedDaemon> daemon;
    std::atomic<bool> stopped_{false};
    std::thread thread_;
};

// The program renaming the photos of a volume with the quitting holiday
// preset, its daemon stopped once the first of them has changed; or Undo of
// that job, its daemon stopped once Undo has given the first photos their
// names back.
struct JobOnAStoppedVolume : ProgramOnAStoppedVolume {
    // Empty once the job runs on a stopped volume, else why a test skips.
    QString start(Volume kind, const QString& platform = QStringLiteral("offscreen")) {
        if (const QString why = volume.mount(kind); !why.isEmpty())
            return why;
        writeQuittingPreset();
        const QString& folder = volume.folder;
        if (!writePhotos(folder, 1, Files))
            return "the photos could not be written on the volume";
        const pid_t pid = volumes::daemonOf(folder);
        if (pid == 0)
            return "the volume's daemon could not be found";
        QFileSystemWatcher watcher({folder});
        QEventLoop loop;
        stopAtTheFirstChange(watcher, pid, daemon, loop);
        quitOnTheEndOrAfterAMinute(quindle, loop);
        if (!startQuindle(prefs, runtime, folder.toUtf8(), {folder.toUtf8()}, quindle, platform))
            return "the program did not start";
        loop.exec();
        EXPECT_TRUE(daemon && daemon->stopped()) << "the job did not begin on the volume";
        EXPECT_EQ(quindle.state(), QProcess::Running) << "the job ended before the stop";
        return {};
    }

    // Empty once Undo of the job runs on a stopped volume, else why a test
    // skips. The job renames the photos, its preset does not quit, and Undo
    // is asked for on the screen (Ctrl+Z) until it begins, which it does once
    // the job's end steps are done, a moment after its last rename.
    QString startUndo(Volume kind, RemoteScreen& screen) {
        if (const QString why = volume.mount(kind); !why.isEmpty())
            return why;
        writeCurrentPreset(quittingHolidayPreset({{"QuitAfterJob", "False"}}));
        const QString& folder = volume.folder;
        if (!writePhotos(folder, 1, Files))
            return "the photos could not be written on the volume";
        const pid_t pid = volumes::daemonOf(folder);
        if (pid == 0)
            return "the volume's daemon could not be found";
        const quint16 port = freePort();
        if (port == 0)
            return "no free port on localhost";
        DaemonStopper stopper(folder, "photo_", FirstRenamesBack, pid);
        if (!stopper.watching())
            return "no inotify here";
        if (!startQuindle(prefs, runtime, folder.toUtf8(), {folder.toUtf8()}, quindle,
                          QStringLiteral("vnc:size=800x600:port=%1").arg(port)))
            return "the program did not start";
        EXPECT_TRUE(screen.connect(port, QDeadlineTimer(60000))) << "the screen did not answer";
        const QDeadlineTimer deadline(60000);
        bool answered = true;
        while (answered && !stopper.stopped() && !deadline.hasExpired() &&
               quindle.state() == QProcess::Running) {
            screen.chord(RemoteScreen::ControlLeft, 'z');
            answered = screen.sync(QDeadlineTimer(AnswerMs)) || stopper.stopped();
        }
        EXPECT_TRUE(answered) << "the window did not answer";
        daemon = stopper.take();
        EXPECT_TRUE(daemon && daemon->stopped()) << "Undo did not begin on the volume";
        EXPECT_EQ(quindle.state(), QProcess::Running) << "the program ended before the stop";
        return {};
    }

    void expectEachPhotoWholeUnderOneName() const {
        ::expectEachPhotoWholeUnderOneName(volume.folder, Files);
    }

    // The next start, on a file of another folder, puts right what the
    // ended run left and leaves no note of it.
    void expectTheNextStartLeavesNothing() {
        // It quits after its job, whatever the ended run's preset did.
        ASSERT_NO_FATAL_FAILURE(writeQuittingPreset());
        ASSERT_NO_FATAL_FAILURE(expectTheNextStartLeavesNoNote(prefs));
        expectEachPhotoWholeUnderOneName();
    }
};

class StoppedVolume : public ::testing::TestWithParam<Volume> {};

} // namespace

// A signal to end, while a call on the stopped volume waits, ends the program
// within two seconds, as a kill would at worst. Once the volume answers again,
// every photo is whole under one name, and the next start leaves nothing of
// the ended run. The program used to wait for the volume, deaf to the signal.
TEST_P(StoppedVolume, ASignalEndsTheProgramWithinTwoSeconds) {
    JobOnAStoppedVolume run;
    if (const QString why = run.start(GetParam()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(run.askToEndWithinBound(End::Signal));
    ASSERT_NO_FATAL_FAILURE(run.expectTheNextStartLeavesNothing());
}

// A second launch, while a call on the stopped volume waits, is answered
// within two seconds: the window's thread makes no call on that volume. Once
// the volume answers again the job goes on to its end, and every photo is
// whole under its new name. The second launch used to get no answer.
TEST_P(StoppedVolume, ASecondLaunchIsAnsweredAndTheJobGoesOnOnceTheVolumeDoes) {
    JobOnAStoppedVolume run;
    if (const QString why = run.start(GetParam()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(run.expectASecondLaunchAnsweredAndTheEndOnceTheVolumeGoesOn(
        "the job did not go on to its end"));
    run.expectEachPhotoWholeUnderOneName();
    EXPECT_TRUE(entriesOf(run.volume.folder).filter(QStringLiteral("photo_")).isEmpty())
        << "a photo kept its old name";
}

// On a screen, while a call on the stopped volume waits, the window paints,
// Escape brings the question whether to stop, and Escape again answers it
// No; Quit then ends the program within two seconds, the call still
// waiting. Once the volume answers again, every photo is whole under one
// name, and the next start leaves nothing. The window used to do none of it.
TEST_P(StoppedVolume, TheWindowAnswersEscapeAndQuitEndsTheProgramWithinTwoSeconds) {
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    JobOnAStoppedVolume run;
    if (const QString why =
            run.start(GetParam(), QStringLiteral("vnc:size=800x600:port=%1").arg(port));
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    RemoteScreen screen;
    ASSERT_NO_FATAL_FAILURE(expectEscapeAsksAndEscapeAnswers(screen, port));
    ASSERT_NO_FATAL_FAILURE(run.askToEndWithinBound(End::Quit, &screen));
    ASSERT_NO_FATAL_FAILURE(run.expectTheNextStartLeavesNothing());
}

// While Undo waits on the stopped volume, a second launch is answered within
// two seconds, and Quit, as a signal to end, ends the program within two
// seconds, the call still waiting. Once the volume answers again, every
// photo is whole under one name, and the next start leaves nothing. Undo
// used to make its calls on the window's thread: the window answered
// nothing, and Quit did nothing.
TEST_P(StoppedVolume, WhileUndoWaitsTheWindowAnswersAndAnEndComesWithinTwoSeconds) {
    for (const End end : {End::Quit, End::Signal}) {
        SCOPED_TRACE(askedBy(end));
        JobOnAStoppedVolume run;
        RemoteScreen screen;
        if (const QString why = run.startUndo(GetParam(), screen); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_FALSE(HasFailure());
        run.expectASecondLaunchAnswered();
        ASSERT_NO_FATAL_FAILURE(run.askToEndWithinBound(end, &screen));
        ASSERT_NO_FATAL_FAILURE(run.expectTheNextStartLeavesNothing());
    }
}

// While Undo waits on the stopped volume, a second launch is answered within
// two seconds; once the volume answers again, Undo goes on to its end, and
// every photo is whole under its own name again. The second launch used to
// get no answer.
TEST_P(StoppedVolume, UndoGoesOnToItsEndOnceTheVolumeDoes) {
    JobOnAStoppedVolume run;
    RemoteScreen screen;
    if (const QString why = run.startUndo(GetParam(), screen); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    run.expectASecondLaunchAnswered();
    run.daemon->goOn();
    // The first photo is the last that Undo gives its name back.
    EXPECT_TRUE(waitForItem(run.volume.folder, photoName(1))) << "Undo did not reach its end";
    screen.chord(RemoteScreen::ControlLeft, 'q');
    ASSERT_TRUE(endsByItself(run.quindle)) << "Ctrl+Q did not quit";
    EXPECT_EQ(run.quindle.exitCode(), 0);
    QStringList photos;
    for (int i = 1; i <= Files; ++i)
        photos << photoName(i);
    EXPECT_EQ(entriesOf(run.volume.folder), photos) << "Undo left a photo under its new name";
    for (int i = 1; i <= Files; ++i)
        EXPECT_EQ(readBytes(run.volume.folder + '/' + photoName(i)), photoBytes(i))
            << photoName(i).toStdString();
}

// A run killed on the volume left notes of what to put right there, and by
// the next start the volume has stopped answering: that start puts them
// right off the window's thread, so a second launch is answered and a
// signal ends it, each within two seconds. Once the volume answers again,
// the start after it leaves every photo whole under one name. The start
// used to wait in the volume's call, deaf to both.
TEST_P(StoppedVolume, AStartWhoseRepairLiesThereAnswersAndEndsWithinTwoSeconds) {
    JobOnAStoppedVolume run;
    if (const QString why = run.volume.mount(GetParam()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    writeQuittingPreset();
    const QString& folder = run.volume.folder;
    ASSERT_TRUE(writePhotos(folder, 1, Files));
    {
        QProcessEnvironment killedAt;
        killedAt.insert("QUINDLE_KILL_AT", GetParam() == Volume::Card ? "placeholder" : "linked");
        QTemporaryDir runtime;
        QProcess killed;
        ASSERT_TRUE(startQuindle(run.prefs, runtime, folder.toUtf8(), {folder.toUtf8()}, killed,
                                 QStringLiteral("offscreen"), killedAt) &&
                    endsByItself(killed));
        ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    }
    ASSERT_FALSE(QDir(run.prefs.path())
                     .entryList({".quindle-notes-*"}, QDir::Files | QDir::Hidden)
                     .isEmpty())
        << "the killed run left no note";
    const pid_t pid = volumes::daemonOf(folder);
    ASSERT_NE(pid, 0) << "the volume's daemon could not be found";
    run.daemon = std::make_unique<volumes::StoppedDaemon>(pid);
    ASSERT_TRUE(run.daemon->stopped());

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(startQuindle(run.prefs, run.runtime, elsewhere.path().toUtf8(), {}, run.quindle));
    ASSERT_TRUE(listensForLaunches(run.runtime, run.quindle));
    QProcess second;
    ASSERT_NO_FATAL_FAILURE(launchASecondTime(run.prefs, run.runtime, second));
    ASSERT_NO_FATAL_FAILURE(run.askToEndWithinBound(End::Signal));
    ASSERT_NO_FATAL_FAILURE(run.expectTheNextStartLeavesNothing());
}

INSTANTIATE_TEST_SUITE_P(Volumes, StoppedVolume, ::testing::Values(Volume::Card, Volume::Sshfs),
                         volumeTestName);
