#pragma once

#include "presets/presetfiles.h"
#include "support/testenv.h"

#include "presets/preferencefiles.h"
#include "presets/presetformat.h"

#include "files/plistfile.h"

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

// The child's part of startQuindle(). Qt may start the child sharing the
// parent's memory until the program is started; AddressSanitizer's marks for
// this frame would then stay on the parent's stack, where they later make it
// take an uninstrumented library's use of that stack for a fault.
__attribute__((no_sanitize_address)) inline void execInChild(rlim_t openFiles, const char* where,
                                                             char** argv, char** envp) {
    const struct rlimit limit = {openFiles, openFiles};
    if (openFiles != 0 && ::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        ::_exit(126);
    if (::chdir(where) == 0)
        ::execve(argv[0], argv, envp);
    ::_exit(127);
}

// Texts as execve takes them: each a string of bytes, and the null-ended
// array of their pointers, which stay valid as long as this lives.
class ExecStrings {
public:
    explicit ExecStrings(const QList<QByteArray>& given) : texts_(given.begin(), given.end()) {
        for (QByteArray& text : texts_)
            pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    ExecStrings(const ExecStrings&) = delete;
    ExecStrings& operator=(const ExecStrings&) = delete;
    char** data() { return pointers_.data(); }

private:
    std::vector<QByteArray> texts_;
    std::vector<char*> pointers_;
};

// An environment as the bytes of its NAME=value entries.
inline QList<QByteArray> environmentBytes(const QProcessEnvironment& env) {
    QList<QByteArray> entries;
    for (const QString& entry : env.toStringList())
        entries.push_back(entry.toLocal8Bit());
    return entries;
}

// Starts the built program headless in a folder with the arguments exactly as
// given: QProcess takes arguments as text, so the child starts the program
// itself with their bytes. The platform is the headless one unless given;
// extra adds to the environment or overrides it; openFiles, when not 0, is
// the program's limit of open files, as `prlimit --nofile` would set it. A
// wrapper (a program and its arguments) starts the program in its place,
// given the program and its arguments after its own.
inline bool startQuindle(const TempPreferences& prefs, const QTemporaryDir& runtime,
                         const QByteArray& folder, const QList<QByteArray>& arguments,
                         QProcess& quindle, const QString& platform = QStringLiteral("offscreen"),
                         const QProcessEnvironment& extra = {}, rlim_t openFiles = 0,
                         const QList<QByteArray>& wrapper = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", prefs.path());
    // A runtime folder of its own, so no other running Quindle takes the files.
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", platform);
    env.insert(extra);
    ExecStrings envp(environmentBytes(env));
    ExecStrings argv(wrapper + QList<QByteArray>{QByteArray(QUINDLE_BINARY)} + arguments);
    const QByteArray where = folder;
    quindle.setChildProcessModifier(
        [&] { execInChild(openFiles, where.constData(), argv.data(), envp.data()); });
    quindle.setProcessChannelMode(QProcess::ForwardedChannels);
    quindle.start(QUINDLE_BINARY, {});
    return quindle.waitForStarted(60000);
}

// Waits for the program to end by itself; one that does not is ended.
inline bool endsByItself(QProcess& quindle) {
    const bool ended = quindle.waitForFinished(60000);
    if (!ended) {
        quindle.kill();
        quindle.waitForFinished(60000);
    }
    return ended;
}

// Waits until the folder holds an item of that name, as the folder's
// changes are told; false when it does not within a minute.
inline bool waitForItem(const QString& folder, const QString& name) {
    const QString path = folder + '/' + name;
    QFileSystemWatcher watcher({folder});
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
        if (QFileInfo::exists(path))
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!QFileInfo::exists(path))
        loop.exec();
    return QFileInfo::exists(path);
}

// Waits until a started Quindle listens for the files of later launches.
inline bool listensForLaunches(const QTemporaryDir& runtime, QProcess& quindle) {
    const QString socket = runtime.filePath("quindle-documents");
    for (int look = 0; look < 10000000; ++look) {
        if (QFileInfo::exists(socket))
            return true;
        if (quindle.state() != QProcess::Running)
            return false;
        QThread::yieldCurrentThread();
    }
    return false;
}

// Starts the built program headless and waits for it to end; true when it
// ended by itself.
inline bool runQuindle(const TempPreferences& prefs, const QByteArray& folder,
                       const QList<QByteArray>& arguments, QProcess& quindle) {
    QTemporaryDir runtime;
    return startQuindle(prefs, runtime, folder, arguments, quindle) && endsByItself(quindle);
}

// A preset that renames by index with the prefix "holiday_" and quits after
// the job, with the values of some more keys replaced.
inline fw::PlistPairs quittingHolidayPreset(const fw::PlistPairs& changes = {}) {
    return withChanges(
        withChanges(factoryPresetPairs(), {{"QuitAfterJob", "True"}, {"NamePrefix", "holiday_"}}),
        changes);
}

// Makes the preset the current one of the test's Preferences folder.
inline void writeCurrentPreset(const fw::PlistPairs& preset) {
    ASSERT_TRUE(QDir().mkpath(PreferenceFiles::tempFolder().path()));
    ASSERT_TRUE(
        fw::writePlist(PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName), preset));
    ASSERT_TRUE(PreferenceFiles::FirstStatus("0", "", ""));
}

// A Preferences folder whose current preset is the quitting holiday one, so
// that the program started with files renames them by itself and ends.
inline void writeQuittingPreset() {
    writeCurrentPreset(quittingHolidayPreset());
}
