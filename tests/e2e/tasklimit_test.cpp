// The built program where the system starts only a few tasks for it (its
// threads included): a pids cgroup, or a user at the limit of processes.
// Where it can work it works, answers and ends on a signal; where it cannot,
// it says so and ends.
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/goneprocess.h"
#include "support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A user of no one, for the limit of processes: it runs nothing else.
constexpr uid_t Stranger = 60917;

// Wrappers that start a program with at most `tasks` tasks, its threads
// included: in a pids cgroup of its own where one can be made (cgroup v2
// below this process's own, v1 under the pids hierarchy), else, as root,
// as a user of no one whose limit of processes is `tasks`. What the program
// writes must then belong to that user.
class TaskLimit {
public:
    static std::unique_ptr<TaskLimit> make(int tasks, QString& whyNot) {
        auto limit = std::unique_ptr<TaskLimit>(new TaskLimit);
        if (limit->inCgroup(tasks) || limit->asStranger(tasks, whyNot))
            return limit;
        return nullptr;
    }
    ~TaskLimit() {
        if (!cgroup_.isEmpty())
            ::rmdir(QFile::encodeName(cgroup_).constData());
    }

    // Starts the program confined; what it writes on the error output goes
    // to errorFile.
    QList<QByteArray> confined(const QString& errorFile) const {
        const QByteArray script = (cgroup_.isEmpty() ? QByteArray()
                                                     : "echo $$ > '" + QFile::encodeName(cgroup_) +
                                                           "/cgroup.procs' && ") +
                                  "exec \"$@\" 2> '" + QFile::encodeName(errorFile) + "'";
        return prefix_ + QList<QByteArray>{"/bin/sh", "-c", script, "sh"};
    }
    // Starts a program as the same user, without the limit.
    QList<QByteArray> sameUser() const { return sameUser_; }
    // Gives the folder, and all in it, to the user the program runs as.
    bool give(const QString& folder) const {
        if (sameUser_.isEmpty())
            return true;
        bool given = ::lchown(QFile::encodeName(folder).constData(), Stranger, Stranger) == 0;
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            given = ::lchown(QFile::encodeName(it.next()).constData(), Stranger, Stranger) == 0 &&
                    given;
        return given;
    }

private:
    TaskLimit() = default;

    bool inCgroup(int tasks) {
        static int made = 0;
        const QString name = QStringLiteral("quindle-tasks-%1-%2").arg(::getpid()).arg(++made);
        QString parent;
        if (QFileInfo::exists("/sys/fs/cgroup/cgroup.controllers")) {
            QFile own("/proc/self/cgroup");
            if (!own.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray& line : own.readAll().split('\n'))
                if (line.startsWith("0::"))
                    parent = "/sys/fs/cgroup" + QString::fromUtf8(line.mid(3));
            if (!readBytes(parent + "/cgroup.subtree_control").contains("pids"))
                return false;
        } else {
            parent = "/sys/fs/cgroup/pids";
        }
        const QString cgroup = parent + u'/' + name;
        if (!QDir().mkdir(cgroup))
            return false;
        cgroup_ = cgroup;
        return writeBytes(cgroup + "/pids.max", QByteArray::number(tasks));
    }

    bool asStranger(int tasks, QString& whyNot) {
        whyNot = QStringLiteral("no pids cgroup can be made here, and ");
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        const QString prlimit = QStandardPaths::findExecutable("prlimit");
        if (::geteuid() != 0 || setpriv.isEmpty() || prlimit.isEmpty()) {
            whyNot += "only root with setpriv and prlimit can start it as a user at a limit";
            return false;
        }
        const QByteArray id = QByteArray::number(Stranger);
        sameUser_ = {setpriv.toUtf8(), "--reuid=" + id, "--regid=" + id, "--clear-groups"};
        prefix_ =
            QList<QByteArray>{prlimit.toUtf8(), "--nproc=" + QByteArray::number(tasks)} + sameUser_;
        QProcess probe;
        QStringList args;
        for (const QByteArray& a : sameUser_.mid(1))
            args << QString::fromUtf8(a);
        probe.start(setpriv, args << "test"
                                  << "-x" << QUINDLE_BINARY);
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0) {
            whyNot += "another user cannot run the built program from where it is";
            return false;
        }
        return true;
    }

    QString cgroup_;
    QList<QByteArray> prefix_;
    QList<QByteArray> sameUser_;
};

// Folders of one run, all of them the confined program's own.
struct Folders {
    TempPreferences prefs;
    QTemporaryDir work;
    QTemporaryDir runtime;
    QTemporaryDir output;
    QString errors() const { return QString::fromUtf8(readBytes(output.filePath("errors"))); }
};

bool endsWithin(QProcess& quindle, int ms) {
    const bool ended = quindle.waitForFinished(ms);
    if (!ended) {
        quindle.kill();
        quindle.waitForFinished(60000);
    }
    return ended;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Started with a file and a preset that renames it and quits: with only a
// few tasks, the program renames the file and ends; with only one, where no
// thread can be started for its window, it says so on the error output and
// ends with a failure within 5 seconds, the file as it was. It used to wait
// for ever, unseen, for a drawing thread that never started.
TEST(Quindle, WithFewTasksItRunsOrSaysItCannot) {
    for (const int tasks : {1, 2, 4}) {
        SCOPED_TRACE(QStringLiteral("at most %1 tasks").arg(tasks).toStdString());
        QString whyNot;
        const std::unique_ptr<TaskLimit> limit = TaskLimit::make(tasks, whyNot);
        if (!limit)
            GTEST_SKIP() << whyNot.toStdString();
        Folders run;
        writeQuittingPreset();
        ASSERT_TRUE(writeBytes(run.work.filePath("a.txt"), "a"));
        for (const QTemporaryDir* dir : {&run.work, &run.runtime, &run.output})
            ASSERT_TRUE(limit->give(dir->path()));
        ASSERT_TRUE(limit->give(run.prefs.path()));

        QElapsedTimer took;
        took.start();
        QProcess quindle;
        ASSERT_TRUE(startQuindle(run.prefs, run.runtime, run.work.path().toUtf8(), {"a.txt"},
                                 quindle, QStringLiteral("offscreen"), {}, 0,
                                 limit->confined(run.output.filePath("errors"))));
        if (tasks == 1) {
            ASSERT_TRUE(endsWithin(quindle, 5000) && took.elapsed() < 5000) << "no end within 5 s";
            EXPECT_NE(quindle.exitCode(), 0);
            EXPECT_TRUE(run.errors().contains("start no more threads"))
                << run.errors().toStdString();
            EXPECT_EQ(entriesOf(run.work.path()), QStringList({"a.txt"}));
        } else {
            ASSERT_TRUE(endsWithin(quindle, 30000)) << "the window never did the job";
            EXPECT_EQ(quindle.exitCode(), 0) << run.errors().toStdString();
            EXPECT_EQ(entriesOf(run.work.path()), QStringList({"holiday_01.txt"}));
        }
    }
}

// With only a few tasks, the program's window answers a second launch,
// which hands its file over and ends, and SIGTERM ends the program within
// 2 seconds. Neither used to reach it.
TEST(Quindle, WithFewTasksItAnswersASecondLaunchAndEndsOnASignal) {
    for (const int tasks : {2, 4}) {
        SCOPED_TRACE(QStringLiteral("at most %1 tasks").arg(tasks).toStdString());
        QString whyNot;
        const std::unique_ptr<TaskLimit> limit = TaskLimit::make(tasks, whyNot);
        if (!limit)
            GTEST_SKIP() << whyNot.toStdString();
        Folders run;
        writeCurrentPreset(factoryPresetPairs());
        ASSERT_TRUE(writeBytes(run.work.filePath("photo.txt"), "x"));
        for (const QTemporaryDir* dir : {&run.work, &run.runtime, &run.output})
            ASSERT_TRUE(limit->give(dir->path()));
        ASSERT_TRUE(limit->give(run.prefs.path()));

        QProcess first;
        ASSERT_TRUE(startQuindle(run.prefs, run.runtime, run.work.path().toUtf8(), {}, first,
                                 QStringLiteral("offscreen"), {}, 0,
                                 limit->confined(run.output.filePath("errors"))));
        const QString socket = run.runtime.filePath("quindle-documents");
        for (int look = 0;
             look < 10000000 && !QFileInfo::exists(socket) && first.state() == QProcess::Running;
             ++look)
            QThread::yieldCurrentThread();
        ASSERT_TRUE(QFileInfo::exists(socket)) << run.errors().toStdString();

        QProcess second;
        ASSERT_TRUE(startQuindle(run.prefs, run.runtime, run.work.path().toUtf8(), {"photo.txt"},
                                 second, QStringLiteral("offscreen"), {}, 0, limit->sameUser()));
        EXPECT_TRUE(endsWithin(second, 20000)) << "the second launch was not answered";
        EXPECT_EQ(second.exitCode(), 0) << "the file was handed over";

        ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
        EXPECT_TRUE(endsWithin(first, 2000)) << "SIGTERM did not end it within 2 s";
    }
}

// A run started at most `tasks` tasks, with a file and a preset that renames
// it and quits.
struct LimitedRun {
    std::unique_ptr<TaskLimit> limit;
    Folders run;
    QProcess quindle;

    // False, with why, where no limit can be had here.
    bool start(int tasks, QString& whyNot, const QProcessEnvironment& extra = {}) {
        limit = TaskLimit::make(tasks, whyNot);
        if (!limit)
            return false;
        writeQuittingPreset();
        EXPECT_TRUE(writeBytes(run.work.filePath("a.txt"), "a"));
        for (const QTemporaryDir* dir : {&run.work, &run.runtime, &run.output})
            EXPECT_TRUE(limit->give(dir->path()));
        EXPECT_TRUE(limit->give(run.prefs.path()));
        EXPECT_TRUE(startQuindle(run.prefs, run.runtime, run.work.path().toUtf8(), {"a.txt"},
                                 quindle, QStringLiteral("offscreen"), extra, 0,
                                 limit->confined(run.output.filePath("errors"))));
        return true;
    }
    bool renamed() const { return entriesOf(run.work.path()) == QStringList({"holiday_01.txt"}); }
    bool untouched() const { return entriesOf(run.work.path()) == QStringList({"a.txt"}); }
};

// Where the system lets the program start no thread beside the two
// processes it runs as, the process that would do the work hands the
// program back to the one the user started, and ends. Held just after it
// made that process until this one has ended (a switch of the program's
// for tests), the process the user started still takes the program back
// and does the job. It used to take the other's end for the program's:
// status 0, nothing renamed, nothing said.
TEST(Quindle, WithFewTasksAProgramHandedBackIsTakenThoughItsChildEndedFirst) {
    QProcessEnvironment held;
    held.insert("QUINDLE_HOLD_WATCHER", "1");
    LimitedRun launch;
    QString whyNot;
    if (!launch.start(2, whyNot, held))
        GTEST_SKIP() << whyNot.toStdString();
    const pid_t watcher = pid_t(launch.quindle.processId());
    const QDeadlineTimer deadline(60000);
    pid_t child = 0;
    while (!deadline.hasExpired() && launch.quindle.state() == QProcess::Running) {
        const std::vector<pid_t> children = childrenOf(watcher);
        child = children.size() == 1 ? children[0] : 0;
        if (processState(watcher) == 'T' && child != 0 && processState(child) == 'Z')
            break;
        QThread::yieldCurrentThread();
    }
    ASSERT_EQ(processState(watcher), 'T') << "the program was not held after its start";
    ASSERT_EQ(processState(child), 'Z') << "its child did not end";
    ASSERT_EQ(::kill(watcher, SIGCONT), 0);
    ASSERT_TRUE(endsWithin(launch.quindle, 30000)) << "the program did not end";
    EXPECT_EQ(launch.quindle.exitCode(), 0) << launch.run.errors().toStdString();
    EXPECT_TRUE(launch.renamed()) << "the job was not done";
}

// The same launched again and again without a hold, the child's end
// meeting the first look of the process the user started at any instant:
// every launch does the job, or ends not 0 with its message and nothing
// renamed. QUINDLE_TEST_LAUNCHES sets how many (100 tries the race hard).
TEST(Quindle, WithFewTasksEveryLaunchDoesTheJobOrSaysWhyNot) {
    const int launches = qEnvironmentVariableIsSet("QUINDLE_TEST_LAUNCHES")
                             ? qEnvironmentVariableIntValue("QUINDLE_TEST_LAUNCHES")
                             : 3;
    int done = 0;
    for (int i = 0; i < launches; ++i) {
        SCOPED_TRACE(QStringLiteral("launch %1").arg(i + 1).toStdString());
        LimitedRun launch;
        QString whyNot;
        if (!launch.start(2, whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        ASSERT_TRUE(endsWithin(launch.quindle, 30000)) << "the program did not end";
        if (launch.quindle.exitStatus() == QProcess::NormalExit && launch.quindle.exitCode() == 0) {
            EXPECT_TRUE(launch.renamed()) << "a silent success";
            ++done;
        } else {
            EXPECT_FALSE(launch.run.errors().isEmpty()) << "an end without a word";
            EXPECT_TRUE(launch.untouched());
        }
    }
    std::printf("[ launches ] %d of %d did the job\n", done, launches);
}

} // namespace
