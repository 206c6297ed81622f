// Copy jobs through the built program where something else is going on: a
// signal that asks it to end, a target folder inside a folder it copies, what
// a killed one left, and another Quindle copying into the same folder.
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/deeptrees.h"
#include "support/goneprocess.h"
#include "support/testenv.h"

#include "presets/preferencefiles.h"
#include "presets/presetformat.h"

#include "files/leftovers.h"
#include "framework/core/plist.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <signal.h>

namespace {

// A folder "big" of small files inside the work folder: given the work
// folder, the program has the one row "big", a copy of which takes a while.
void layBigFolder(const QTemporaryDir& work, int files) {
    ASSERT_TRUE(QDir(work.path()).mkdir("big"));
    for (int i = 0; i < files; ++i)
        ASSERT_TRUE(writeBytes(work.filePath(QStringLiteral("big/%1.txt").arg(i)), "x"));
}

// A preset that copies into the target folder, quitting after the job or not.
void writeCopyingPreset(const QString& target, bool quitAfterJob,
                        const QString& prefix = QStringLiteral("holiday_")) {
    writeCurrentPreset(keyTableFactoryPairs({{"UseCopyFile", "True"},
                                             {"DefaultTargetFolder", target},
                                             {"NamePrefix", prefix},
                                             {"QuitAfterJob", quitAfterJob ? "True" : "False"}}));
}

void writeCopyingPreset(const QTemporaryDir& target, bool quitAfterJob) {
    writeCopyingPreset(target.path(), quitAfterJob);
}

// Waits until something appears in the folder: the job has begun to copy.
bool waitForAnEntry(const QString& folder) {
    QFileSystemWatcher watcher({folder});
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        loop.exec();
    return !QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Each signal that asks a program to end ends it as closing its window does:
// the copy under way is finished whole, and the window writes its place into
// the status file; the program then ends as that signal ends a process.
// Killed by the signal instead, it used to leave a hidden part-made copy in
// the target folder for good; ended by it, it used to end with status 0.
TEST(Quindle, ASignalEndsItAsClosingTheWindowDoes) {
    constexpr int Files = 300;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(signal));
        TempPreferences prefs;
        QTemporaryDir work;
        QTemporaryDir target;
        ASSERT_TRUE(work.isValid() && target.isValid());
        writeCopyingPreset(target, false);
        layBigFolder(work, Files);

        QTemporaryDir runtime;
        QProcess quindle;
        ASSERT_TRUE(
            startQuindle(prefs, runtime, work.path().toUtf8(), {work.path().toUtf8()}, quindle));
        ASSERT_TRUE(waitForAnEntry(target.path()));
        ASSERT_EQ(::kill(pid_t(quindle.processId()), signal), 0);
        ASSERT_TRUE(endsByItself(quindle));
        EXPECT_EQ(quindle.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(quindle.exitCode(), signal);
        ASSERT_EQ(entriesOf(target.path()), QStringList({"holiday_01"}));
        EXPECT_EQ(entriesOf(target.filePath("holiday_01")).size(), Files);
        EXPECT_NE(valueOnDisk(PreferenceFiles::statusFile().path(), "WinPosLeft"), "")
            << "the window wrote its place on closing";
    }
}

// A folder is never copied into itself: with the target folder inside a
// folder of the batch (here reached through a link), that folder's row fails
// before anything is made and leaves nothing behind, where the copy used to
// copy its own growing copy into itself level by level; the other rows are
// copied, and the program quits after the job with status 2.
TEST(Quindle, AFolderIsNeverCopiedIntoItself) {
    TempPreferences prefs;
    QTemporaryDir work;
    QTemporaryDir links;
    ASSERT_TRUE(work.isValid() && links.isValid());
    ASSERT_TRUE(QDir().mkpath(work.filePath("album/inner")));
    ASSERT_TRUE(writeBytes(work.filePath("album/one.jpg"), "1"));
    ASSERT_TRUE(writeBytes(work.filePath("b.txt"), "b"));
    const QString target = links.filePath("to inner");
    ASSERT_TRUE(QFile::link(work.filePath("album/inner"), target));
    writeCopyingPreset(target, true);

    QProcess quindle;
    ASSERT_TRUE(runQuindle(prefs, work.path().toUtf8(), {work.path().toUtf8()}, quindle))
        << "Quindle did not quit after the job";
    EXPECT_EQ(quindle.exitCode(), 2);
    EXPECT_EQ(entriesOf(work.path()), QStringList({"album", "b.txt"}));
    EXPECT_EQ(entriesOf(work.filePath("album")), QStringList({"inner", "one.jpg"}));
    EXPECT_EQ(entriesOf(work.filePath("album/inner")), QStringList({"holiday_02.txt"}));
    EXPECT_EQ(readBytes(work.filePath("album/inner/holiday_02.txt")), "b");
}

// What a killed Quindle leaves is swept by the next one where it is surely
// its own: a save temporary in the presets folder at start-up, a part-made
// copy in the folder the next job copies into. A file a replace had set aside
// goes back under its own name where that is free, and stays where it is
// taken.
TEST(Quindle, TheNextStartSweepsWhatAKilledOneLeft) {
    TempPreferences prefs;
    QTemporaryDir work;
    QTemporaryDir target;
    ASSERT_TRUE(work.isValid() && target.isValid());
    writeCopyingPreset(target, true);
    layBigFolder(work, 300);

    QProcess killed;
    {
        QTemporaryDir runtime;
        ASSERT_TRUE(
            startQuindle(prefs, runtime, work.path().toUtf8(), {work.path().toUtf8()}, killed));
        ASSERT_TRUE(waitForAnEntry(target.path()));
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(60000));
    }
    const QStringList left = entriesOf(target.path());
    ASSERT_EQ(left.size(), 1) << "the copy was cut short";
    const std::optional<fw::LeftoverName> partMade = fw::parseLeftoverName(left.first().toUtf8());
    ASSERT_TRUE(partMade && partMade->kind == fw::Leftover::PartMade) << left.first().toStdString();
    // The kill reaches the process that does the work as its watcher goes,
    // and that one is gone once its calls under way have come back: until
    // then, what it made is left alone as still in the making.
    ASSERT_TRUE(waitUntilGone(partMade->process));
    // What the same kill leaves elsewhere: a save cut short, where no file
    // could be built unnamed, and files that replaces had set aside.
    const QString presets = PreferenceFiles::presetsFolder().path();
    ASSERT_TRUE(writeBytes(presets + "/.quindle-save-" + QString::number(partMade->process) + "-7",
                           QByteArray(1 << 20, 'x')));
    const QString pid = QString::number(partMade->process);
    ASSERT_TRUE(writeBytes(target.filePath(".quindle-kept-" + pid + "-8-notes.txt"), "notes"));
    ASSERT_TRUE(writeBytes(target.filePath(".quindle-kept-" + pid + "-9-taken.txt"), "old"));
    ASSERT_TRUE(writeBytes(target.filePath("taken.txt"), "new"));

    QProcess quindle;
    ASSERT_TRUE(runQuindle(prefs, work.path().toUtf8(), {work.path().toUtf8()}, quindle))
        << "Quindle did not quit after the job";
    EXPECT_EQ(quindle.exitCode(), 0);
    EXPECT_EQ(entriesOf(presets), QStringList({".TempFolder", "Default Set.plist"}));
    EXPECT_EQ(entriesOf(target.path()), QStringList({".quindle-kept-" + pid + "-9-taken.txt",
                                                     "holiday_01", "notes.txt", "taken.txt"}));
    EXPECT_EQ(readBytes(target.filePath("notes.txt")), "notes");
    EXPECT_EQ(entriesOf(target.filePath("holiday_01")).size(), 300);
}

// A killed copy's part-made folder 100,000 levels deep in the target folder,
// far past the longest path, goes with the next copy job of one small file,
// which copies it and ends. Going back up, the sweep used to open each level
// again from the top, and the job did not end for many minutes.
TEST(Quindle, ACopyJobSweepsAKilledCopysLeftoverOfAnyDepth) {
    TempPreferences prefs;
    QTemporaryDir work;
    QTemporaryDir target(deepTreeFolderTemplate());
    ASSERT_TRUE(work.isValid() && target.isValid());
    const DeepTreeRemover remover(target.path());
    writeCopyingPreset(target, true);
    ASSERT_TRUE(writeBytes(work.filePath("photo.txt"), "x"));
    const QByteArray part = ".quindle-part-" + QByteArray::number(goneProcess()) + "-1";
    ASSERT_TRUE(layDeepChain(target.path().toUtf8(), part, 100000, 1));

    QProcess quindle;
    ASSERT_TRUE(
        runQuindle(prefs, work.path().toUtf8(), {work.filePath("photo.txt").toUtf8()}, quindle))
        << "Quindle did not quit after the job";
    EXPECT_EQ(quindle.exitCode(), 0);
    EXPECT_EQ(entriesOf(target.path()), QStringList({"holiday_01.txt"}));
}

// A killed copy's part-made folder 100,000 levels deep in the presets folder,
// with a file at every level, is swept at start-up while the window answers:
// a second launch hands its file over before the sweep is done. The sweep
// used to run whole before the window opened, and a second launch waited
// for it.
TEST(Quindle, ASecondLaunchIsHeardWhileTheStartUpSweepGoesOn) {
    TempPreferences prefs;
    const DeepTreeRemover remover(prefs.path());
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    writeCurrentPreset(factoryPresetPairs());
    ASSERT_TRUE(writeBytes(work.filePath("photo.txt"), "x"));
    const QString presets = PreferenceFiles::presetsFolder().path();
    const QByteArray part = ".quindle-part-" + QByteArray::number(goneProcess()) + "-1";
    ASSERT_TRUE(layDeepChain(QFile::encodeName(presets), part, 100000, 1));

    QTemporaryDir runtime;
    QProcess first;
    ASSERT_TRUE(startQuindle(prefs, runtime, work.path().toUtf8(), {}, first));
    ASSERT_TRUE(listensForLaunches(runtime, first));
    QProcess second;
    ASSERT_TRUE(startQuindle(prefs, runtime, work.path().toUtf8(), {"photo.txt"}, second));
    ASSERT_TRUE(endsByItself(second));
    EXPECT_EQ(second.exitCode(), 0) << "the file was handed over";
    EXPECT_TRUE(QFileInfo::exists(presets + u'/' + QFile::decodeName(part)))
        << "the first answered before its sweep was done";

    ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
    EXPECT_TRUE(endsByItself(first));
}

// A wrapper that starts a program in a PID namespace of its own, where it
// gets the number `inside`; nothing where the machine allows no such
// namespace, or no choice of numbers in it.
QList<QByteArray> inPidNamespace(pid_t inside) {
    const QByteArray script = "echo " + QByteArray::number(inside - 1) +
                              " > /proc/sys/kernel/ns_last_pid || exit 125; \"$@\" & wait $!";
    const QByteArray unshare = QStandardPaths::findExecutable("unshare").toUtf8();
    if (unshare.isEmpty())
        return {};
    const QList<QByteArray> wrapper{unshare, "--pid", "--fork", "--mount-proc",
                                    "sh",    "-c",    script,   "sh"};
    QProcess probe;
    probe.start(QString::fromUtf8(wrapper.first()), [&] {
        QStringList args;
        for (const QByteArray& a : wrapper.mid(1))
            args << QString::fromUtf8(a);
        return args << "sh"
                    << "-c"
                    << "echo $$";
    }());
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0 ||
        probe.readAllStandardOutput().trimmed() != QByteArray::number(inside))
        return {};
    return wrapper;
}

// The number, here, of the process that has the number `inside` in a PID
// namespace below this one; 0 when there is none.
pid_t outerNumberOf(pid_t inside) {
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t outer = entry.toInt(&number);
        if (!number || outer == inside)
            continue;
        QFile status("/proc/" + entry + "/status");
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() == 3 && fields[0] == "NSpid:" && fields[1].toInt() == outer &&
                fields[2].toInt() == inside)
                return outer;
        }
    }
    return 0;
}

// Waits until a process has stopped on a signal.
bool hasStopped(pid_t process) {
    for (int look = 0; look < 1000000; ++look) {
        QFile stat("/proc/" + QString::number(process) + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        const qsizetype after = text.lastIndexOf(')');
        if (after > 0 && text.mid(after + 2, 1) == "T")
            return true;
        QThread::yieldCurrentThread();
    }
    return false;
}

// Two Quindles copy into one folder, the first from a PID namespace of its
// own (a sandboxed or containerised copy), where its number is one that no
// process has here. The second's job, which sweeps the folder before it
// places anything, keeps the first's part-made copy, though no process here
// has its maker's number: the first holds the folder while it copies. Both
// copies come out whole.
TEST(Quindle, ASweepKeepsWhatAQuindleInAnotherPidNamespaceIsStillMaking) {
    const pid_t inside = goneProcess();
    // The program watches its end from the process it is started as, and
    // does its work in the one that process starts next.
    const QList<QByteArray> wrapper = inPidNamespace(inside - 1);
    if (wrapper.isEmpty())
        GTEST_SKIP() << "this machine allows no PID namespace (unshare --pid) with a chosen "
                        "number in it";
    QTemporaryDir target;
    QTemporaryDir work;
    QTemporaryDir otherWork;
    ASSERT_TRUE(target.isValid() && work.isValid() && otherWork.isValid());
    TempPreferences firstPrefs;
    writeCopyingPreset(target, true);
    layBigFolder(work, 300);
    TempPreferences secondPrefs;
    writeCopyingPreset(target.path(), true, QStringLiteral("second_"));
    ASSERT_TRUE(writeBytes(otherWork.filePath("notes.txt"), "notes"));

    QTemporaryDir runtime;
    QProcess first;
    ASSERT_TRUE(startQuindle(firstPrefs, runtime, work.path().toUtf8(), {work.path().toUtf8()},
                             first, QStringLiteral("offscreen"), {}, 0, wrapper));
    ASSERT_TRUE(waitForAnEntry(target.path()));
    const pid_t outer = outerNumberOf(inside);
    ASSERT_NE(outer, 0) << "the first Quindle runs as " << inside << " in its namespace";
    ASSERT_EQ(::kill(outer, SIGSTOP), 0);
    const bool stopped = hasStopped(outer);
    const QStringList making = entriesOf(target.path());
    ASSERT_TRUE(stopped);
    ASSERT_EQ(making.size(), 1);
    const std::optional<fw::LeftoverName> partMade = fw::parseLeftoverName(making.first().toUtf8());
    ASSERT_TRUE(partMade && partMade->kind == fw::Leftover::PartMade && partMade->process == inside)
        << making.first().toStdString() << ": stopped after its copy was done";

    QProcess second;
    const bool secondEnded =
        runQuindle(secondPrefs, otherWork.path().toUtf8(), {"notes.txt"}, second);
    EXPECT_EQ(entriesOf(target.path()), QStringList({making.first(), "second_01.txt"}));
    ASSERT_EQ(::kill(outer, SIGCONT), 0);
    ASSERT_TRUE(secondEnded);
    ASSERT_TRUE(endsByItself(first));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(entriesOf(target.path()), QStringList({"holiday_01", "second_01.txt"}));
    EXPECT_EQ(entriesOf(target.filePath("holiday_01")).size(), 300);
}

} // namespace
