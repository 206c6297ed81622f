// The built program among the other programs of a Unix system: on a
// terminal that is typed into or closed, under nohup, as a script's
// background job, with its error output a pipe that nobody reads. A signal
// it was started with ignored stays ignored; a run that a signal ends ends
// as that signal ends a process; a closed error output never ends it.
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/goneprocess.h"
#include "support/testenv.h"

#include "presets/preferencefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A job long enough to be met by a signal while it renames: a file is
// renamed in well under a millisecond.
constexpr int Files = 6000;

QString fileName(int i) {
    return QStringLiteral("a%1.txt").arg(i, 5, 10, QLatin1Char('0'));
}

// The files not yet renamed, and those renamed, of a work folder.
struct Renamed {
    int before = 0;
    int after = 0;
};
Renamed renamedIn(const QString& folder) {
    Renamed r;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        ++(name.startsWith(u'a') ? r.before : r.after);
    return r;
}

// A process started by fork and exec, its descriptors set by the test in
// the child (with calls a child of a threaded process may make), ended and
// collected with the test.
class Started {
public:
    Started() = default;
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (ended_ >= 0)
            ::close(ended_);
    }

    // Starts the program and arguments in the folder with the environment
    // the tests give the built program.
    bool start(const QList<QByteArray>& argv, const QString& folder, const TempPreferences& prefs,
               const QTemporaryDir& runtime, const std::function<void()>& inChild) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", prefs.path());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        ExecStrings envp(environmentBytes(env));
        ExecStrings argp(argv);
        const QByteArray where = QFile::encodeName(folder);
        pid_ = ::fork();
        if (pid_ == 0) {
            inChild();
            if (::chdir(where.constData()) == 0)
                ::execve(argp.data()[0], argp.data(), envp.data());
            ::_exit(127);
        }
        ended_ = pid_ > 0 ? int(::syscall(SYS_pidfd_open, pid_, 0)) : -1;
        return ended_ >= 0;
    }

    pid_t pid() const { return pid_; }

    // The wait status once the process has ended, within ms; what the
    // descriptor `drained` gives meanwhile is read and dropped.
    std::optional<int> end(int ms, int drained = -1) {
        if (status_)
            return status_;
        const QDeadlineTimer deadline(ms);
        do {
            pollfd fds[2] = {{ended_, POLLIN, 0}, {drained, POLLIN, 0}};
            ::poll(fds, drained >= 0 ? 2 : 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
            char bytes[4096];
            if (drained >= 0 && (fds[1].revents & POLLIN) != 0 &&
                ::read(drained, bytes, sizeof bytes) <= 0)
                drained = -1;
            int status = 0;
            if ((fds[0].revents & POLLIN) != 0 && ::waitpid(pid_, &status, 0) == pid_)
                return status_ = status;
        } while (!deadline.hasExpired());
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    int ended_ = -1;
    std::optional<int> status_;
};

// A pseudo terminal whose slave side is the controlling terminal of a
// session the program starts in, as a terminal window's is for its shell.
class Terminal {
public:
    Terminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            char name[128];
            if (::ptsname_r(master_, name, sizeof name) == 0)
                slave_ = name;
        }
    }
    ~Terminal() { hangUp(); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool valid() const { return !slave_.isEmpty(); }
    int master() const { return master_; }

    // In the child: a session of its own whose controlling terminal this
    // is, on its input and outputs.
    std::function<void()> session() const {
        const char* slave = slave_.constData();
        return [slave] {
            ::setsid();
            const int fd = ::open(slave, O_RDWR);
            if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0)
                ::_exit(126);
            for (int to = 0; to < 3; ++to)
                ::dup2(fd, to);
            if (fd > 2)
                ::close(fd);
        };
    }
    // Types a key, as the user at the terminal does.
    bool type(char key) const { return ::write(master_, &key, 1) == 1; }
    // Closes the terminal's window: the session loses its terminal.
    void hangUp() {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    QByteArray slave_;
};

// The work folder of a job of Files files, and the Preferences of a program
// that renames them and quits.
struct LongJob {
    TempPreferences prefs;
    QTemporaryDir work;
    QTemporaryDir runtime;
    QTemporaryDir scratch;
    QList<QByteArray> files;

    bool lay() {
        writeQuittingPreset();
        if (!work.isValid() || !runtime.isValid() || !scratch.isValid())
            return false;
        for (int i = 0; i < Files; ++i) {
            if (!writeBytes(work.filePath(fileName(i)), "x"))
                return false;
            files << work.filePath(fileName(i)).toUtf8();
        }
        return true;
    }
    // Waits until the job has renamed its first file, while the program
    // runs; what it writes on the terminal is read meanwhile.
    bool underWay(Started& program, int drained) {
        const QString first = work.filePath(fileName(0));
        const QDeadlineTimer deadline(60000);
        while (QFileInfo::exists(first))
            if (program.end(5, drained) || deadline.hasExpired())
                return false;
        return true;
    }
    bool statusWritten() const {
        return !valueOnDisk(PreferenceFiles::statusFile().path(), "WinPosLeft").isEmpty();
    }
};

// On a terminal, a key typed to interrupt, or the terminal closed, ends the
// job after its current file and its end steps, the status file written,
// and the program ends as that signal ends a process: a script or the shell
// tells the cut job from a done one. It used to end with status 0.
TEST(Quindle, OnATerminalTheSignalThatEndsItIsItsEnd) {
    struct Case {
        const char* what;
        int signal;
    };
    for (const Case& c : {Case{"Ctrl+C typed", SIGINT}, Case{"the terminal closed", SIGHUP}}) {
        SCOPED_TRACE(c.what);
        Terminal terminal;
        if (!terminal.valid())
            GTEST_SKIP() << "no pseudo terminal can be opened here";
        LongJob job;
        ASSERT_TRUE(job.lay());
        Started quindle;
        ASSERT_TRUE(quindle.start(QList<QByteArray>{QUINDLE_BINARY} + job.files, job.scratch.path(),
                                  job.prefs, job.runtime, terminal.session()));
        ASSERT_TRUE(job.underWay(quindle, terminal.master())) << "the job never began";
        if (c.signal == SIGINT) {
            ASSERT_TRUE(terminal.type('\x03'));
        } else {
            terminal.hangUp();
        }
        const std::optional<int> status = quindle.end(60000, terminal.master());
        ASSERT_TRUE(status) << "the program did not end";
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal)
            << "wait status " << *status;
        const Renamed left = renamedIn(job.work.path());
        EXPECT_EQ(left.before + left.after, Files);
        EXPECT_GT(left.before, 0) << "the job was not cut short";
        EXPECT_TRUE(job.statusWritten());
    }
}

// A run that a signal ends ends its notes of what a kill would leave as an
// orderly end does: a job that moves files to another volume notes each
// move, and the notes file goes once it holds none. It used to stay beside
// the status file, as the signal's own end skipped the process's end steps.
TEST(Quindle, ASignalsEndLeavesNoNotesBehind) {
    LongJob job;
    ASSERT_TRUE(job.lay());
    QTemporaryDir album(QStringLiteral("/dev/shm/quindle-album-XXXXXX"));
    struct stat work {};
    struct stat other {};
    if (!album.isValid() || ::stat(QFile::encodeName(job.work.path()).constData(), &work) != 0 ||
        ::stat(QFile::encodeName(album.path()).constData(), &other) != 0 ||
        work.st_dev == other.st_dev)
        GTEST_SKIP() << "no second volume (/dev/shm) to move files to";
    writeCurrentPreset(
        quittingHolidayPreset({{"UseMoveFile", "True"}, {"DefaultTargetFolder", album.path()}}));
    Started quindle;
    ASSERT_TRUE(quindle.start(QList<QByteArray>{QUINDLE_BINARY} + job.files, job.scratch.path(),
                              job.prefs, job.runtime, [] {}));
    ASSERT_TRUE(job.underWay(quindle, -1)) << "the job never began";
    ASSERT_EQ(::kill(quindle.pid(), SIGTERM), 0);
    const std::optional<int> status = quindle.end(60000);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "wait status " << *status;
    EXPECT_GT(renamedIn(job.work.path()).before, 0) << "the job was not cut short";
    EXPECT_TRUE(job.statusWritten());
    EXPECT_EQ(QDir(job.prefs.path()).entryList({".quindle-notes-*"}, QDir::Files | QDir::Hidden),
              QStringList());
}

// A signal the program was started with ignored stays ignored, by the
// process it starts as and the one that does its work: under nohup, closing
// the terminal leaves the job to its end, and so do Ctrl+C and Ctrl+\ for a
// script's background job, which a shell starts with both ignored. The job
// used to stop at the first two, its program ending with status 0.
TEST(Quindle, ASignalIgnoredWhenItStartedStaysIgnored) {
    struct Case {
        const char* what;
        QByteArray script; // run by sh, given the program and its files
        char typed;        // typed on the terminal, or 0 to close it
    };
    // The shell waits on through the keys it is typed, its job's exit
    // status written into the file "status".
    const QByteArray backgroundJob =
        "\"$@\" & job=$!; trap : INT QUIT; "
        "while wait $job; status=$?; kill -0 $job 2>/dev/null; do :; done; "
        "echo $status > status";
    const Case cases[] = {
        {"nohup, the terminal closed", "exec nohup \"$@\" > out 2>&1", 0},
        {"a background job, Ctrl+C typed", backgroundJob, '\x03'},
        {"a background job, Ctrl+\\ typed", backgroundJob, '\x1c'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Terminal terminal;
        if (!terminal.valid())
            GTEST_SKIP() << "no pseudo terminal can be opened here";
        LongJob job;
        ASSERT_TRUE(job.lay());
        Started shell;
        ASSERT_TRUE(shell.start(QList<QByteArray>{"/bin/sh", "-c", c.script, "sh", QUINDLE_BINARY} +
                                    job.files,
                                job.scratch.path(), job.prefs, job.runtime, terminal.session()));
        ASSERT_TRUE(job.underWay(shell, terminal.master())) << "the job never began";
        if (c.typed != 0) {
            ASSERT_TRUE(terminal.type(c.typed));
        } else {
            terminal.hangUp();
        }
        const std::optional<int> status = shell.end(120000, terminal.master());
        ASSERT_TRUE(status) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
        if (c.typed != 0) {
            EXPECT_EQ(readBytes(job.scratch.filePath("status")).trimmed(), "0");
        }
        const Renamed left = renamedIn(job.work.path());
        EXPECT_EQ(left.before, 0) << "the job was stopped";
        EXPECT_EQ(left.after, Files);
    }
}

// A job whose error output is a pipe that nobody reads any more does its
// work and ends well: the word it writes there of a file that a killed run
// set aside, and that stays hidden as another file holds its name, is
// dropped. The word used to end the program before its first row, nothing
// renamed and nothing said.
TEST(Quindle, AClosedErrorOutputNeverEndsIt) {
    TempPreferences prefs;
    writeQuittingPreset();
    QTemporaryDir work;
    QTemporaryDir runtime;
    ASSERT_TRUE(work.isValid() && runtime.isValid());
    const QString kept = ".quindle-kept-" + QString::number(goneProcess()) + "-2-a.jpg";
    ASSERT_TRUE(writeBytes(work.filePath("a.jpg"), "A"));
    ASSERT_TRUE(writeBytes(work.filePath(kept), "old A"));

    int errors[2];
    ASSERT_EQ(::pipe2(errors, O_CLOEXEC), 0);
    ::close(errors[0]);
    Started quindle;
    const int written = errors[1];
    ASSERT_TRUE(quindle.start({QUINDLE_BINARY, "a.jpg"}, work.path(), prefs, runtime,
                              [written] { ::dup2(written, STDERR_FILENO); }));
    ::close(errors[1]);
    const std::optional<int> status = quindle.end(60000);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({kept, "holiday_01.jpg"}));
}

// A job that fails a row ends the program that quits after it with status
// 2, where a done one ends it with 0: a row whose new name is too long for
// the volume keeps its file.
TEST(Quindle, AJobThatQuitsAfterItselfEndsNotZeroWhenARowFailed) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "a name too long" : "every row done");
        TempPreferences prefs;
        writeQuittingPreset();
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(writeBytes(work.filePath("b.txt"), "b"));
        const QString longName = "a." + QString(250, u'x');
        if (failing) {
            ASSERT_TRUE(writeBytes(work.filePath(longName), "a"));
        }
        QProcess quindle;
        ASSERT_TRUE(runQuindle(prefs, work.path().toUtf8(),
                               failing ? QList<QByteArray>{longName.toUtf8(), "b.txt"}
                                       : QList<QByteArray>{"b.txt"},
                               quindle));
        EXPECT_EQ(quindle.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(quindle.exitCode(), failing ? 2 : 0);
        EXPECT_FALSE(QFileInfo::exists(work.filePath("b.txt")));
        EXPECT_EQ(QFileInfo::exists(work.filePath(longName)), failing);
    }
}

} // namespace
