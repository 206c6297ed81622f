// A whole run as a user meets it, side by side with the command-line
// renamers: the built program started on a folder of fresh files with a
// remembered index preset that quits after the job, a bare renameat2 loop in
// C over the same kind of folder, and mmv and perl rename where they are
// installed. The contenders take turns, each on a folder of its own made
// fresh for it on tmpfs, and every figure is the median of --runs runs.
//
// Each one's time runs from its first rename to its exit: the folder is
// watched for its first move (inotify, the watch dropped as soon as it fires,
// so the renames after it cost nothing extra), the end is the process's exit
// as its pid descriptor reports it. So the program's fixed start (its start
// timer, its walk and list fill) does not blur the figure, and no contender
// is timed otherwise than the others. Each time is then set as a ratio to the
// bare loop's. Each one's peak memory is the kernel's maxrss of its process
// (wait4); for the program, the peak per file is taken beyond the program
// started on a single file.
//
//   bench_wholerun_bench [--files N] [--runs N]
//   QUINDLE_BENCH_FILES=1000000 make bench       (100000 files by default)

#include "benchcommon.h"

#include "framework/core/folderitem.h"
#include "framework/core/plist.h"
#include "presets/preferencefiles.h"
#include "presets/presetformat.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

bool installed(const char* path) {
    return ::access(path, X_OK) == 0;
}

// n empty files named "photo NNNNNNN.jpg" in a new folder, their numbers
// scrambled so that the folder's own order is not the sorted one.
void makeFiles(const QByteArray& folder, int n) {
    if (::mkdir(folder.constData(), 0755) != 0)
        qFatal("cannot make %s", folder.constData());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char name[64];
    for (int i = 0; i < n; ++i) {
        const unsigned scrambled = (unsigned(i) * 2654435761u) % 10000019u;
        std::snprintf(name, sizeof name, "photo %07u.jpg", scrambled);
        const int fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            qFatal("cannot make file %d in %s", i, folder.constData());
        ::close(fd);
    }
    ::close(dir);
}

// The names in the folder that start with prefix.
int countNames(const QByteArray& folder, const char* prefix) {
    int count = 0;
    DIR* dir = ::opendir(folder.constData());
    while (const dirent* e = dir ? ::readdir(dir) : nullptr)
        if (std::strncmp(e->d_name, prefix, std::strlen(prefix)) == 0)
            ++count;
    if (dir)
        ::closedir(dir);
    return count;
}

void removeFolder(const QByteArray& folder) {
    QDir(QFile::decodeName(folder)).removeRecursively();
}

struct Contender {
    const char* name;
    std::vector<std::string> argv;
    // The prefix every file has once it has run.
    const char* renamedPrefix;
    // perl rename reads the names from its standard input.
    bool namesOnInput = false;
};

struct RunFigures {
    double seconds = 0; // first rename to exit
    double wall = 0;    // start to exit
    long peakKiB = 0;
};

// Starts the contender in the folder and times it from the folder's first
// move to the process's exit.
RunFigures runIn(const Contender& c, const QByteArray& folder,
                 const std::vector<std::string>& environment) {
    QByteArray namesFile;
    if (c.namesOnInput) {
        namesFile = folder + ".names";
        QFile list(QFile::decodeName(namesFile));
        if (!list.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", namesFile.constData());
        DIR* dir = ::opendir(folder.constData());
        while (const dirent* e = dir ? ::readdir(dir) : nullptr)
            if (e->d_name[0] != '.')
                list.write(QByteArray(e->d_name) + '\n');
        if (dir)
            ::closedir(dir);
    }

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const int wd = ::inotify_add_watch(watch, folder.constData(), IN_MOVED_FROM);
    if (watch < 0 || wd < 0)
        qFatal("cannot watch %s", folder.constData());

    std::vector<char*> argv;
    for (const std::string& a : c.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    RunFigures f;
    const double started = now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.constData()) != 0)
            ::_exit(126);
        if (c.namesOnInput) {
            const int in = ::open(namesFile.constData(), O_RDONLY);
            if (in < 0 || ::dup2(in, 0) < 0)
                ::_exit(126);
        }
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0)
        qFatal("cannot start %s", c.name);
    const int exited = int(::syscall(SYS_pidfd_open, pid, 0));
    if (exited < 0)
        qFatal("no pid descriptor for %s", c.name);

    std::optional<double> firstMove;
    bool watching = true;
    for (;;) {
        pollfd fds[2] = {{exited, POLLIN, 0}, {watch, POLLIN, 0}};
        if (::poll(fds, watching ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            qFatal("poll failed");
        }
        if (watching && (fds[1].revents & POLLIN)) {
            firstMove = now();
            ::inotify_rm_watch(watch, wd);
            watching = false;
        }
        if (fds[0].revents & POLLIN)
            break;
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double ended = now();
    ::close(exited);
    ::close(watch);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("%s did not end well (status %d)", c.name, status);
    if (!firstMove)
        qFatal("%s renamed nothing", c.name);
    f.seconds = ended - *firstMove;
    f.wall = ended - started;
    f.peakKiB = usage.ru_maxrss;
    if (!namesFile.isEmpty())
        ::unlink(namesFile.constData());
    return f;
}

// A Preferences folder whose remembered preset renames by index to
// "renamed NNNNNNN" and quits after the job.
void writeQuittingPreset(const QString& prefs) {
    fw::setPreferencesFolderOverride(prefs);
    fw::PlistPairs preset = factoryPresetPairs();
    for (auto& [key, value] : preset) {
        if (key == "QuitAfterJob")
            value = "True";
        else if (key == "NamePrefix")
            value = "renamed ";
        else if (key == "NameNummerFormat")
            value = "0000000";
    }
    if (!QDir().mkpath(PreferenceFiles::tempFolder().path()) ||
        !fw::writePlist(PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName), preset) ||
        !PreferenceFiles::FirstStatus("0", "", ""))
        qFatal("cannot write the preset");
    fw::setPreferencesFolderOverride(QString());
}

struct Totals {
    std::vector<double> seconds, wall, ratio, peakMiB;
};

} // namespace

int main(int argc, char** argv) {
    int files = 100000;
    int runs = 5;
    if (const char* env = std::getenv("QUINDLE_BENCH_FILES"))
        files = std::atoi(env);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--files"))
            files = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::atoi(argv[i + 1]);
    }
    if (files < 2 || runs < 1) {
        std::fprintf(stderr, "usage: %s [--files N (at least 2)] [--runs N]\n", argv[0]);
        return 2;
    }

    QTemporaryDir scratch(scratchRoot() + QStringLiteral("/quindle-wholerun-XXXXXX"));
    QTemporaryDir prefs;
    QTemporaryDir runtime;
    if (!scratch.isValid() || !prefs.isValid() || !runtime.isValid())
        qFatal("no scratch folder");
    writeQuittingPreset(prefs.path());
    const QByteArray base = QFile::encodeName(scratch.path());

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) &&
            std::strncmp(*e, "QT_QPA_PLATFORM=", 16))
            environment.emplace_back(*e);
    environment.push_back("XDG_CONFIG_HOME=" + prefs.path().toStdString());
    environment.push_back("XDG_RUNTIME_DIR=" + runtime.path().toStdString());
    environment.push_back("QT_QPA_PLATFORM=offscreen");

    std::vector<Contender> contenders{
        {"bare renameat2 loop", {BARE_RENAME_LOOP}, "renamed "},
        {"Quindle", {QUINDLE_BINARY, "."}, "renamed "},
    };
    if (installed("/usr/bin/mmv"))
        contenders.push_back(
            {"mmv", {"/usr/bin/mmv", "photo *.jpg", "renamed #1.jpg"}, "renamed "});
    if (installed("/usr/bin/file-rename"))
        contenders.push_back(
            {"perl rename", {"/usr/bin/file-rename", "s/^photo /renamed /"}, "renamed ", true});

    std::printf("Whole run on %d fresh files in %s, first rename to exit, median of %d runs; "
                "ratio to the bare renameat2 loop (target: Quindle at most 1.5x at 100000 "
                "files, 1.6x at 1000000, faster than mmv and perl rename)\n",
                files, base.constData(), runs);
    std::fflush(stdout);

    std::vector<Totals> totals(contenders.size());
    std::vector<double> quindleAlone;
    int folderNumber = 0;
    for (int run = 0; run < runs; ++run) {
        // The program on a single file: the peak of the program itself.
        {
            const QByteArray folder = base + "/single-" + QByteArray::number(folderNumber++);
            makeFiles(folder, 1);
            quindleAlone.push_back(double(runIn(contenders[1], folder, environment).peakKiB));
            removeFolder(folder);
        }
        // Each run starts with another contender, so that none always
        // follows the same one; the ratios are taken once the run is over.
        std::vector<RunFigures> figures(contenders.size());
        for (size_t turn = 0; turn < contenders.size(); ++turn) {
            const size_t k = (turn + size_t(run)) % contenders.size();
            const QByteArray folder = base + "/run-" + QByteArray::number(folderNumber++);
            makeFiles(folder, files);
            const RunFigures f = runIn(contenders[k], folder, environment);
            if (countNames(folder, contenders[k].renamedPrefix) != files)
                qFatal("%s did not rename every file", contenders[k].name);
            removeFolder(folder);
            figures[k] = f;
        }
        const double bare = figures[0].seconds;
        for (size_t k = 0; k < contenders.size(); ++k) {
            const RunFigures& f = figures[k];
            totals[k].seconds.push_back(f.seconds);
            totals[k].wall.push_back(f.wall);
            totals[k].ratio.push_back(f.seconds / bare);
            totals[k].peakMiB.push_back(double(f.peakKiB) / 1024);
            std::printf("  run %d %-20s %9.1f ms (whole process %9.1f ms), ratio %5.2f, "
                        "peak %7.1f MiB\n",
                        run + 1, contenders[k].name, f.seconds * 1e3, f.wall * 1e3,
                        f.seconds / bare, double(f.peakKiB) / 1024);
            std::fflush(stdout);
        }
    }
    for (size_t k = 0; k < contenders.size(); ++k)
        std::printf("%7d files, median: %-20s %9.1f ms (%.2f us a file), ratio %5.2f, "
                    "peak %7.1f MiB (whole process %9.1f ms)\n",
                    files, contenders[k].name, median(totals[k].seconds) * 1e3,
                    median(totals[k].seconds) / files * 1e6, median(totals[k].ratio),
                    median(totals[k].peakMiB), median(totals[k].wall) * 1e3);
    const double alone = median(quindleAlone) * 1024;
    const double full = median(totals[1].peakMiB) * 1024 * 1024;
    std::printf("%7d files: Quindle's peak beyond the program on one file: %.0f bytes a file "
                "(target at most 250)\n",
                files, (full - alone) / (files - 1));
    return 0;
}
