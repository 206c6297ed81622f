// The built program ended while a volume holds one of its calls: a call
// that the volume's daemon has taken is carried out once the volume
// answers again, after the end, and one it has not taken goes with the
// program. Whichever it was, the next start leaves every photo whole under
// one visible name, and nothing empty, hidden or noted. The daemon is held
// at a chosen call by a debugger on it, or stopped (SIGSTOP) where the
// program gets to a chosen point, or at a random instant.
#include "quindleprocess.h"
#include "stoppedvolumes.h"
#include "support/helperprograms.h"
#include "support/testenv.h"
#include "support/volumes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int Photos = 30;

// A debugger on a volume's daemon that holds it at the first call of a kind
// it takes, once taken: the call is then the daemon's, and the program that
// made it waits for it even when killed.
class HeldDaemon {
public:
    HeldDaemon() = default;
    HeldDaemon(const HeldDaemon&) = delete;
    HeldDaemon& operator=(const HeldDaemon&) = delete;
    ~HeldDaemon() { letGo(); }

    // Holds the daemon at the first of those functions of its FUSE library
    // it comes to, or at the nth call of them; empty once the debugger waits
    // there, else why not.
    QString holdAt(pid_t daemon, const QStringList& functions, int nth = 1) {
        const QString gdb = volumes::tool("gdb");
        if (gdb.isEmpty())
            return "gdb is not installed, so no call can be held in the daemon";
        gdb_.setProcessChannelMode(QProcess::MergedChannels);
        gdb_.start(gdb, {"-q", "-nx", "-iex", "set debuginfod enabled off", "-p",
                         QString::number(daemon)});
        if (!gdb_.waitForStarted(30000))
            return "gdb did not start";
        QByteArray commands = "set pagination off\nset confirm off\nset $calls = 0\n";
        for (const QString& function : functions)
            commands += "break " + function.toUtf8() +
                        " if ($calls = $calls + 1) == " + QByteArray::number(nth) + '\n';
        gdb_.write(commands + "continue\n");
        if (!waitFor("Continuing.", QDeadlineTimer(30000)))
            return "gdb could not attach to the daemon (ptrace is not allowed here)";
        said_ = said_.sliced(said_.indexOf("Continuing."));
        return {};
    }
    // Waits until the daemon is held at the call, or the program has ended
    // without it.
    bool held(QDeadlineTimer deadline, const QProcess* program = nullptr) {
        return waitFor("Breakpoint ", deadline, program);
    }

    // Lets the daemon carry out the call it is held at and ends it before it
    // answers, as a card pulled out just then leaves its call: carried out,
    // its answer lost. True once the daemon is gone.
    bool carryOutAndEnd(QDeadlineTimer deadline) {
        gdb_.write("finish\necho carried out\\n\n");
        if (!waitFor("carried out", deadline))
            return false;
        gdb_.write("kill\nquit\n");
        gdb_.closeWriteChannel();
        return gdb_.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 0)));
    }

    void letGo() {
        if (gdb_.state() == QProcess::NotRunning)
            return;
        // The debugger reads no command while the daemon runs, and a
        // debugger ended leaves its breakpoints to end the daemon: the
        // daemon, not held at a call, is stopped first.
        if (!said_.contains("Breakpoint ")) {
            ::kill(pid_t(gdb_.processId()), SIGINT);
            waitFor("SIGINT", QDeadlineTimer(30000));
        }
        gdb_.write("delete\ndetach\nquit\n");
        gdb_.closeWriteChannel();
        if (!gdb_.waitForFinished(30000)) {
            gdb_.kill();
            gdb_.waitForFinished(30000);
        }
    }

private:
    bool waitFor(const QByteArray& text, QDeadlineTimer deadline,
                 const QProcess* program = nullptr) {
        while (!said_.contains(text)) {
            if (deadline.hasExpired() || gdb_.state() == QProcess::NotRunning ||
                (program && program->state() == QProcess::NotRunning))
                return false;
            gdb_.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
            said_ += gdb_.readAll();
        }
        return true;
    }
    QProcess gdb_;
    QByteArray said_;
};

// What the program does with the photos on the volume.
enum class Job { RenameInPlace, MoveOffIt };

// The program at work on the photos of a volume, ended while the volume
// holds one of its calls.
struct EndedOnAHeldVolume : ProgramOnAStoppedVolume {
    Job job = Job::RenameInPlace;
    QString photos;
    QString album;
    pid_t worker = 0;

    // Empty once the volume is mounted and the folders made, else why not.
    // The photos lie in a folder of the volume, or in its own root folder.
    QString mount(Volume kind, bool atTheRoot = false) {
        if (const QString why = volume.mount(kind); !why.isEmpty())
            return why;
        photos = atTheRoot ? volume.folder : volume.folder + "/photos";
        album = volume.work.filePath("album");
        if (!QDir().mkpath(photos) || !QDir().mkpath(album))
            return "the folders could not be made";
        return {};
    }

    // Empty once the photos lie on the volume and the job's preset is the
    // current one, else why not.
    QString lay(Job what) {
        job = what;
        for (const QString& folder : {photos, album})
            for (const QString& name : entriesOf(folder))
                if (!QFile::remove(folder + '/' + name))
                    return "the folders could not be emptied of " + name + ": " +
                           QString::fromLocal8Bit(std::strerror(errno));
        if (!writePhotos(photos, 1, Photos))
            return "the photos could not be written on the volume";
        writeCurrentPreset(
            what == Job::RenameInPlace
                ? quittingHolidayPreset()
                : quittingHolidayPreset({{"UseMoveFile", "True"}, {"DefaultTargetFolder", album}}));
        return {};
    }

    bool start(const QProcessEnvironment& env = {}, const QList<QByteArray>& wrapper = {}) {
        if (!startQuindle(prefs, runtime, photos.toUtf8(), {photos.toUtf8()}, quindle,
                          QStringLiteral("offscreen"), env, 0, wrapper))
            return false;
        // The watcher starts the program in a child of its own at once.
        const QDeadlineTimer deadline(10000);
        while ((worker = childOf(quindle.processId())) <= 0 && !deadline.hasExpired())
            QThread::msleep(1);
        return worker > 0;
    }

    // Ends the program with a signal and lets the volume go on once it has
    // ended; the program's child is then gone too, its call back.
    void endAndLetGo(const std::function<void()>& letGo) {
        ::kill(pid_t(quindle.processId()), SIGTERM);
        const bool ended = quindle.waitForFinished(AnswerMs);
        EXPECT_TRUE(ended) << "SIGTERM did not end the program within " << AnswerMs << " ms";
        letGo();
        if (!ended)
            quindle.waitForFinished(60000);
        EXPECT_TRUE(endedByNow(worker)) << "the program's child did not go";
    }

    // The photos laid for a rename in place, standing on the card, and the
    // card's driver held by a debugger at the nth call it comes to of those
    // functions of its FUSE library; where it cannot be held, skip says why.
    void layAndHold(HeldDaemon& held, const QStringList& functions, int nth, QString& skip) {
        ASSERT_EQ(lay(Job::RenameInPlace).toStdString(), "");
        // Ended while held, the driver loses none of the photos.
        ASSERT_EQ(volume.card.settle().toStdString(), "");
        const pid_t daemon = volumes::daemonOf(volume.folder);
        ASSERT_NE(daemon, 0) << "the card's driver could not be found";
        skip = held.holdAt(daemon, functions, nth);
    }

    // The card pulled out as its driver carries out the call it is held at,
    // its answer lost, and the program ended by a signal where it has not
    // ended. A card put back while anything still holds the one pulled out
    // is mounted as that one, whose driver is gone: the program's child is
    // gone too once this returns.
    void pullTheCardAtTheCall(HeldDaemon& held) {
        ASSERT_TRUE(held.carryOutAndEnd(QDeadlineTimer(30000))) << "the card's driver did not end";
        ASSERT_EQ(volume.card.pullOut().toStdString(), "");
        if (quindle.state() == QProcess::Running)
            ::kill(pid_t(quindle.processId()), SIGTERM);
        EXPECT_TRUE(quindle.state() == QProcess::NotRunning || quindle.waitForFinished(AnswerMs))
            << "the program did not end within " << AnswerMs << " ms";
        ASSERT_TRUE(endedByNow(worker)) << "the program's child did not go";
    }

    // After the next start, every photo is whole under one visible name,
    // on the volume or in the album, and nothing else is left there: nothing
    // empty, nothing hidden, no notes.
    void expectEachPhotoOnceAfterTheNextStart() {
        // The next start renames a file of another folder where it lies.
        writeCurrentPreset(quittingHolidayPreset());
        ASSERT_NO_FATAL_FAILURE(expectTheNextStartLeavesNoNote(prefs));
        EXPECT_EQ(QDir(prefs.path()).entryList({".quindle-*"}, QDir::Files | QDir::Hidden),
                  QStringList());
        QMap<QByteArray, int> seen;
        for (const QString& folder : {photos, album})
            for (const QString& name : entriesOf(folder)) {
                EXPECT_FALSE(name.startsWith('.')) << "hidden: " << name.toStdString();
                const QByteArray bytes = readBytes(folder + '/' + name);
                EXPECT_FALSE(bytes.isEmpty()) << "empty: " << name.toStdString();
                ++seen[bytes];
            }
        for (int i = 1; i <= Photos; ++i)
            EXPECT_EQ(seen.value(photoBytes(i)), 1)
                << photoName(i).toStdString() << " is not there once";
        EXPECT_EQ(seen.size(), Photos) << "more than the photos is there";
    }
};

// The card's driver held at the first placeholder that a rename in place of
// the photos on the card makes.
class CardHeldAtAPlaceholder : public ::testing::Test {
protected:
    EndedOnAHeldVolume run;
    HeldDaemon held;

    void SetUp() override {
        QString skip = run.mount(Volume::Card);
        if (skip.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(
                run.layAndHold(held, {"fuse_fs_create", "fuse_fs_mknod"}, 1, skip));
        }
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
    }
};
using HeldPlaceholder = CardHeldAtAPlaceholder;
using PulledCard = CardHeldAtAPlaceholder;

class HeldCall : public ::testing::TestWithParam<Volume> {};

} // namespace

// On a card, an end asked while the card's driver holds the making of a
// placeholder: the program ends within the bound, and the driver makes the
// placeholder once it goes on, seconds after its note. The next start takes
// it as the program's own and removes it. It used to stay, empty, under the
// new name for good.
TEST_F(HeldPlaceholder, APlaceholderMadeAfterTheEndIsRemovedByTheNextStart) {
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(held.held(QDeadlineTimer(60000))) << "the job made no placeholder";
    // The driver makes the placeholder only once it goes on, later than
    // the coarsest time grain of the card after its note.
    run.endAndLetGo([&] {
        QThread::sleep(3);
        held.letGo();
    });
    run.expectEachPhotoOnceAfterTheNextStart();
}

// The watcher's own word, once it has ended the program while the card's
// driver holds a call, goes to an error output that is a pipe nobody reads
// and is dropped: the program ends within the bound as the signal that
// asked the end ends a process, not by SIGPIPE.
TEST_F(HeldPlaceholder, TheWatchersWordToAClosedErrorOutputIsDropped) {
    // The error output is a pipe whose reader has gone: the shell opens a
    // fifo for reading and writing, then for writing, and lets the reader go.
    QTemporaryDir fifoFolder;
    ASSERT_TRUE(fifoFolder.isValid());
    const QByteArray fifo = QFile::encodeName(fifoFolder.filePath("errors"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ASSERT_TRUE(run.start(
        {}, {"/bin/sh", "-c", "exec 3<>\"$0\" 4>\"$0\" 3<&-; exec \"$@\" 2>&4 4>&-", fifo}));
    ASSERT_TRUE(held.held(QDeadlineTimer(60000))) << "the job made no placeholder";
    run.endAndLetGo([&] { held.letGo(); });
    EXPECT_EQ(run.quindle.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(run.quindle.exitCode(), SIGTERM) << "ended by another signal";
    EXPECT_NE(QDir(run.prefs.path()).entryList({".quindle-cut-*"}, QDir::Files | QDir::Hidden),
              QStringList())
        << "the watcher did not end the program while its call was out";
}

// A card pulled out as its driver made a placeholder, before the driver
// answered: the program's call comes back failed and its end is clean, and
// the card, put back at its place, holds the placeholder. The next start
// removes it. The notes used to go with the clean end, and the placeholder
// stayed under the new name for good.
TEST_F(PulledCard, APlaceholderMadeAsTheCardWasPulledIsRemovedOnceItIsBack) {
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(held.held(QDeadlineTimer(60000))) << "the job made no placeholder";
    ASSERT_NO_FATAL_FAILURE(run.pullTheCardAtTheCall(held));
    ASSERT_EQ(run.volume.card.mountExfatAgain(), QString());
    const QStringList left = entriesOf(run.photos);
    ASSERT_TRUE(std::any_of(
        left.begin(), left.end(),
        [&](const QString& name) { return QFileInfo(run.photos + '/' + name).size() == 0; }))
        << "the card holds no placeholder: " << left.join(' ').toStdString();
    run.expectEachPhotoOnceAfterTheNextStart();
}

// A move off the volume ended while the volume holds the removal of a
// source whose copy is whole: the call goes with the program, and the next
// start finishes the move. The photo used to stay at both places.
TEST_P(HeldCall, AMoveEndedBeforeItsSourceWentIsFinishedByTheNextStart) {
    EndedOnAHeldVolume run;
    if (const QString why = run.mount(GetParam()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_EQ(run.lay(Job::MoveOffIt), QString());
    const pid_t daemon = volumes::daemonOf(run.volume.folder);
    ASSERT_NE(daemon, 0) << "the volume's daemon could not be found";
    QProcessEnvironment env;
    env.insert("QUINDLE_STOP_AT", "copied@3");
    env.insert("QUINDLE_STOP_PID", QString::number(daemon));
    ASSERT_TRUE(run.start(env));
    const QDeadlineTimer deadline(60000);
    while (processState(daemon) != 'T' && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_EQ(processState(daemon), 'T') << "the job did not come to the third removal";
    run.daemon = std::make_unique<volumes::StoppedDaemon>(daemon);
    run.endAndLetGo([&] { run.daemon->goOn(); });
    run.expectEachPhotoOnceAfterTheNextStart();
}

INSTANTIATE_TEST_SUITE_P(Volumes, HeldCall, ::testing::Values(Volume::Card, Volume::Sshfs),
                         volumeTestName);

namespace {

class RandomStops : public ::testing::TestWithParam<Volume> {};

// How many rounds: a few by default, as many as QUINDLE_STOP_ROUNDS says.
int rounds() {
    const int asked = qEnvironmentVariableIntValue("QUINDLE_STOP_ROUNDS");
    return asked > 0 ? asked : 2;
}

} // namespace

// The volume's daemon stopped at a random instant of a job that renames the
// photos in place or moves them off the volume, the program then ended by a
// signal and the volume let go on: after the next start, every photo is
// whole under one visible name, and nothing empty, hidden or noted is left.
TEST_P(RandomStops, AfterTheNextStartEachPhotoIsThereOnce) {
    EndedOnAHeldVolume run;
    if (const QString why = run.mount(GetParam()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const pid_t daemon = volumes::daemonOf(run.volume.folder);
    ASSERT_NE(daemon, 0) << "the volume's daemon could not be found";
    const quint32 seed = QRandomGenerator::system()->generate();
    QRandomGenerator random(seed);
    for (int round = 1; round <= rounds(); ++round) {
        const Job job = round % 2 ? Job::RenameInPlace : Job::MoveOffIt;
        const int afterMs = random.bounded(400);
        SCOPED_TRACE(QStringLiteral("seed %1, round %2, stopped %3 ms after the first change")
                         .arg(seed)
                         .arg(round)
                         .arg(afterMs)
                         .toStdString());
        ASSERT_EQ(run.lay(job), QString());
        QFileSystemWatcher watcher({job == Job::RenameInPlace ? run.photos : run.album});
        QEventLoop loop;
        QTimer stop;
        stop.setSingleShot(true);
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
            if (!stop.isActive() && !run.daemon)
                stop.start(afterMs);
        });
        QObject::connect(&stop, &QTimer::timeout, &loop, [&] {
            run.daemon = std::make_unique<volumes::StoppedDaemon>(daemon);
            loop.quit();
        });
        quitOnTheEndOrAfterAMinute(run.quindle, loop);
        ASSERT_TRUE(run.start());
        loop.exec();
        if (run.quindle.state() == QProcess::Running)
            run.endAndLetGo([&] { run.daemon->goOn(); });
        run.daemon.reset();
        run.quindle.waitForFinished(60000);
        run.expectEachPhotoOnceAfterTheNextStart();
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, RandomStops, ::testing::Values(Volume::Card, Volume::Sshfs),
                         volumeTestName);

// The card pulled out as its driver carried out a call of the job chosen at
// random, its answer lost, the photos in the card's own root folder; the
// program is then ended by a signal, and started once more while the card
// is out. With the card back at its place, the next start leaves every
// photo whole under one visible name, and nothing empty, hidden or noted. A
// placeholder whose note the start with the card out dropped, as the bare
// folder the card was mounted on showed nothing of it, used to stay.
TEST(PulledAtRandom, EachPhotoIsThereOnceOnceTheCardIsBack) {
    EndedOnAHeldVolume run;
    if (const QString why = run.mount(Volume::Card, true); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const quint32 seed = QRandomGenerator::system()->generate();
    QRandomGenerator random(seed);
    for (int round = 1; round <= rounds(); ++round) {
        // A row makes a placeholder and renames over it: twice as many
        // calls as photos, and some more to pull the card after the last.
        const int call = 1 + random.bounded(2 * Photos + 10);
        SCOPED_TRACE(QStringLiteral("seed %1, round %2, pulled at call %3")
                         .arg(seed)
                         .arg(round)
                         .arg(call)
                         .toStdString());
        HeldDaemon held;
        QString skip;
        ASSERT_NO_FATAL_FAILURE(run.layAndHold(
            held, {"fuse_fs_create", "fuse_fs_mknod", "fuse_fs_rename", "fuse_fs_unlink"}, call,
            skip));
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        ASSERT_TRUE(run.start());
        if (held.held(QDeadlineTimer(60000), &run.quindle)) {
            ASSERT_NO_FATAL_FAILURE(run.pullTheCardAtTheCall(held));
            QTemporaryDir other;
            ASSERT_TRUE(other.isValid() && writeBytes(other.filePath("a.txt"), "a"));
            QProcess whileOut;
            ASSERT_TRUE(runQuindle(run.prefs, other.path().toUtf8(), {"a.txt"}, whileOut))
                << "the start while the card is out did not quit after its job";
            ASSERT_EQ(run.volume.card.mountExfatAgain(), QString());
        } else {
            ASSERT_TRUE(endsByItself(run.quindle)) << "the job came to no end";
        }
        run.expectEachPhotoOnceAfterTheNextStart();
        if (HasFailure())
            break;
    }
}
