#pragma once

// A whole run of a renamer as a user meets it, for the benchmarks that set
// the built program against other renamers: fresh files in a folder, a
// contender started there and timed from its first rename to its exit, and
// the Preferences folder of a program that renames by a remembered preset
// and quits after the job.

#include "files/folderitem.h"
#include "files/plistfile.h"
#include "presets/preferencefiles.h"
#include "presets/presetformat.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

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

namespace wholerun {

inline double now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline bool installed(const char* path) {
    return ::access(path, X_OK) == 0;
}

// n empty files named "photo NNNNNNN.jpg" in a new folder, their numbers
// scrambled so that the folder's own order is not the sorted one.
inline void makeFiles(const QByteArray& folder, int n) {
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
inline int countNames(const QByteArray& folder, const char* prefix) {
    int count = 0;
    DIR* dir = ::opendir(folder.constData());
    while (const dirent* e = dir ? ::readdir(dir) : nullptr)
        if (std::strncmp(e->d_name, prefix, std::strlen(prefix)) == 0)
            ++count;
    if (dir)
        ::closedir(dir);
    return count;
}

inline void removeFolder(const QByteArray& folder) {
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
// move to the process's exit. Where a renamer may reserve a name first, or
// rename by a link (cards, network mounts), firstChange adds those changes
// (IN_CREATE, IN_DELETE) to what starts the clock.
inline RunFigures runIn(const Contender& c, const QByteArray& folder,
                        const std::vector<std::string>& environment, uint32_t firstChange = 0) {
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
    const int wd = ::inotify_add_watch(watch, folder.constData(), IN_MOVED_FROM | firstChange);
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
inline void writeQuittingPreset(const QString& prefs) {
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

// The program's environment: this one's, with its own Preferences and
// runtime folders, and no screen.
inline std::vector<std::string> programEnvironment(const QString& prefs, const QString& runtime) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) &&
            std::strncmp(*e, "QT_QPA_PLATFORM=", 16))
            environment.emplace_back(*e);
    environment.push_back("XDG_CONFIG_HOME=" + prefs.toStdString());
    environment.push_back("XDG_RUNTIME_DIR=" + runtime.toStdString());
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    return environment;
}

// Reads --files N and --runs N over the defaults given; false, having said
// how to call it, when they make no run.
inline bool filesAndRuns(int argc, char** argv, int& files, int& runs) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--files"))
            files = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::atoi(argv[i + 1]);
    }
    if (files >= 2 && runs >= 1)
        return true;
    std::fprintf(stderr, "usage: %s [--files N (at least 2)] [--runs N]\n", argv[0]);
    return false;
}

} // namespace wholerun
