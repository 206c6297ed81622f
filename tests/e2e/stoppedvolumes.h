#pragma once

// What the tests of the built program on a volume whose FUSE daemon is
// stopped have in common: the volumes, the program run on one, a second
// launch, an end asked for, and the window's question on a screen.
#include "quindleprocess.h"
#include "support/goneprocess.h"
#include "support/remotescreen.h"
#include "support/testenv.h"
#include "support/volumes.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include <sys/types.h>

// What the program is given to answer in, or to end in once asked: two
// seconds as a user counts them. The sanitizers' build starts and runs
// several times slower (a second launch takes 300 ms there against 80 ms,
// and seven times that on a busy machine of two cores), so it is given as
// many more: a program whose window waits on a stopped volume still never
// answers in it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int AnswerMs = 4 * 2000;
#else
inline constexpr int AnswerMs = 2000;
#endif

// The volumes whose daemon a test can stop; each says why it cannot be had.
enum class Volume { Card, Sshfs };

inline std::string volumeName(Volume kind) {
    return kind == Volume::Card ? "ExfatCard" : "Sshfs";
}

// The name of a test's case for the volume it is on.
inline std::string volumeTestName(const ::testing::TestParamInfo<Volume>& info) {
    return volumeName(info.param);
}

// Small photos, each known by its bytes.
inline QString photoName(int i) {
    return QStringLiteral("photo_%1.txt").arg(i, 4, 10, QLatin1Char('0'));
}

inline QByteArray photoBytes(int i) {
    return "photo " + QByteArray::number(i);
}

struct MountedVolume {
    QTemporaryDir work;
    volumes::LoopVolume card;
    volumes::SshfsVolume sshfs;
    QString folder;
    // The folder sshfs shows; empty for the card.
    QString remote;

    // Empty once mounted, else why not.
    QString mount(Volume kind, int cardMebibytes = 16) {
        if (!work.isValid())
            return "no temporary folder";
        folder = work.filePath("mounted");
        if (!QDir().mkdir(folder))
            return "no mount point";
        if (kind == Volume::Card)
            return card.mountExfat(folder, cardMebibytes);
        remote = work.filePath("remote");
        if (!QDir().mkdir(remote))
            return "no folder to mount";
        return sshfs.mount(remote, folder);
    }
};

// Stops the volume's daemon (SIGSTOP) the moment a watched folder first
// changes, and quits the loop.
inline void stopAtTheFirstChange(QFileSystemWatcher& watcher, pid_t pid,
                                 std::unique_ptr<volumes::StoppedDaemon>& daemon,
                                 QEventLoop& loop) {
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&daemon, &loop, pid] {
        // Stopped at once, before the event loop gets back here.
        if (!daemon)
            daemon = std::make_unique<volumes::StoppedDaemon>(pid);
        loop.quit();
    });
}

// Quits the loop once the program has ended, or after a minute at most.
inline void quitOnTheEndOrAfterAMinute(QProcess& quindle, QEventLoop& loop) {
    QObject::connect(&quindle, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
}

// Starts a second launch, elsewhere, which is to be answered within the
// bound; one that is not is ended.
inline void launchASecondTime(const TempPreferences& prefs, const QTemporaryDir& runtime,
                              QProcess& second) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(startQuindle(prefs, runtime, elsewhere.path().toUtf8(), {}, second));
    const bool answered = second.waitForFinished(AnswerMs);
    std::printf("[ timing   ] the second launch %s after %lld ms\n",
                answered ? "ended" : "still waited", qint64(took.elapsed()));
    EXPECT_TRUE(answered) << "the second launch was not answered within " << AnswerMs << " ms";
    if (!answered) {
        second.kill();
        second.waitForFinished(60000);
    }
}

// A second launch, elsewhere, is answered within the bound, and ends well.
inline void expectASecondLaunchAnswered(const TempPreferences& prefs,
                                        const QTemporaryDir& runtime) {
    QProcess second;
    ASSERT_NO_FATAL_FAILURE(launchASecondTime(prefs, runtime, second));
    EXPECT_EQ(second.exitCode(), 0);
}

// How a test asks the program to end while a call on the stopped volume
// waits.
enum class End { Quit, Signal };

inline const char* askedBy(End end) {
    return end == End::Quit ? "Quit" : "SIGTERM";
}

// The next start, on a file of that name and those bytes in another folder,
// quits after its job and leaves no note of what an ended run left to put
// right.
inline void expectTheNextStartLeavesNoNote(const TempPreferences& prefs,
                                           const QString& name = QStringLiteral("a.txt"),
                                           const QByteArray& bytes = "a") {
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid() && writeBytes(other.filePath(name), bytes));
    QProcess next;
    ASSERT_TRUE(runQuindle(prefs, other.path().toUtf8(), {name.toUtf8()}, next))
        << "the next start did not quit after its job";
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_EQ(QDir(prefs.path()).entryList({".quindle-notes-*"}, QDir::Files | QDir::Hidden),
              QStringList());
}

// The photos numbered from first on, count of them, written in the folder;
// false when one could not be.
inline bool writePhotos(const QString& folder, int first, int count) {
    for (int i = first; i < first + count; ++i)
        if (!writeBytes(folder + '/' + photoName(i), photoBytes(i)))
            return false;
    return true;
}

// What a folder holds, hidden items too, by name.
inline QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The photos from 1 to count lie in the folder each whole under one name,
// and nothing else is there.
inline void expectEachPhotoWholeUnderOneName(const QString& folder, int count) {
    const QStringList entries = entriesOf(folder);
    EXPECT_EQ(entries.size(), count);
    QSet<QByteArray> seen;
    for (const QString& name : entries)
        seen.insert(readBytes(folder + '/' + name));
    for (int i = 1; i <= count; ++i)
        EXPECT_TRUE(seen.contains(photoBytes(i))) << photoName(i).toStdString() << " is not whole";
}

// The process a watcher started the program in: its first child.
inline pid_t childOf(qint64 watcher) {
    const QByteArray children =
        readBytes(QStringLiteral("/proc/%1/task/%1/children").arg(watcher)).trimmed();
    return pid_t(children.split(' ').first().toLong());
}

// Waits until the process has ended, its parent's collection aside; false
// when it is still there after a minute.
inline bool endedByNow(pid_t process) {
    const QDeadlineTimer deadline(60000);
    for (;;) {
        const char state = processState(process);
        if (state == '\0' || state == 'Z')
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

// The built program on a volume whose daemon a test stops; whatever a test
// leaves, the volume goes on and the program is ended before the volume is
// let go.
struct ProgramOnAStoppedVolume {
    TempPreferences prefs;
    QTemporaryDir runtime;
    MountedVolume volume;
    QProcess quindle;
    std::unique_ptr<volumes::StoppedDaemon> daemon;

    ProgramOnAStoppedVolume() = default;
    ProgramOnAStoppedVolume(const ProgramOnAStoppedVolume&) = delete;
    ProgramOnAStoppedVolume& operator=(const ProgramOnAStoppedVolume&) = delete;
    ~ProgramOnAStoppedVolume() {
        if (daemon)
            daemon->goOn();
        if (quindle.state() != QProcess::NotRunning) {
            quindle.kill();
            quindle.waitForFinished(60000);
        }
    }

    // A second launch, elsewhere, is answered within the bound.
    void expectASecondLaunchAnswered() const { ::expectASecondLaunchAnswered(prefs, runtime); }

    // A second launch is answered while the call on the stopped volume
    // waits; once the volume goes on, the program goes on to its end by
    // itself and ends well.
    void expectASecondLaunchAnsweredAndTheEndOnceTheVolumeGoesOn(const char* notEnded) {
        ASSERT_NO_FATAL_FAILURE(expectASecondLaunchAnswered());
        daemon->goOn();
        ASSERT_TRUE(endsByItself(quindle)) << notEnded;
        EXPECT_EQ(quindle.exitCode(), 0);
    }

    // Asks the program to end, by Quit on its screen or by a signal, and
    // expects it to end within the bound; the volume goes on either way, and
    // a program still there is waited for once it has.
    void askToEndWithinBound(End end, RemoteScreen* screen = nullptr) {
        QElapsedTimer took;
        took.start();
        if (end == End::Quit) {
            ASSERT_NE(screen, nullptr) << "Quit is asked on the program's screen";
            screen->chord(RemoteScreen::ControlLeft, 'q');
        } else {
            ASSERT_EQ(::kill(pid_t(quindle.processId()), SIGTERM), 0);
        }
        const bool ended = quindle.waitForFinished(AnswerMs);
        std::printf("[ timing   ] %s %lld ms after %s\n", ended ? "ended" : "still there",
                    qint64(took.elapsed()), askedBy(end));
        EXPECT_TRUE(ended) << askedBy(end) << " did not end the program within " << AnswerMs
                           << " ms";
        daemon->goOn();
        if (!ended) {
            EXPECT_TRUE(quindle.waitForFinished(60000)) << "nor once the volume went on";
        }
    }
};

// The program's screen answers and its window paints; painted is what it
// shows then.
inline void connectAndSeeItPaint(RemoteScreen& screen, quint16 port, QImage& painted) {
    ASSERT_TRUE(screen.connect(port, QDeadlineTimer(AnswerMs))) << "the screen did not answer";
    painted = screen.grab(QDeadlineTimer(AnswerMs));
    ASSERT_FALSE(painted.isNull()) << "the window did not paint within " << AnswerMs << " ms";
}

// On the program's screen, the window paints, Escape brings the question
// whether to stop, and Escape again answers it.
inline void expectEscapeAsksAndEscapeAnswers(RemoteScreen& screen, quint16 port) {
    QImage before;
    ASSERT_NO_FATAL_FAILURE(connectAndSeeItPaint(screen, port, before));
    screen.press(RemoteScreen::Escape);
    const QDeadlineTimer asked(AnswerMs);
    bool questionShown = false;
    while (!questionShown && !asked.hasExpired()) {
        const QImage shot = screen.grab(asked);
        questionShown = !shot.isNull() && shot != before;
    }
    ASSERT_TRUE(questionShown) << "Escape brought no question within " << AnswerMs << " ms";
    screen.press(RemoteScreen::Escape);
    ASSERT_TRUE(screen.sync(QDeadlineTimer(AnswerMs))) << "the answer was not taken";
}
