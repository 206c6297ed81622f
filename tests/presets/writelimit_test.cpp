// Every writer of the program's own files keeps the old file whole when the
// disk refuses the new text, and says so.
#include "presets/lastindexrewrite.h"
#include "presets/oldpresetconversion.h"
#include "presets/preferencefiles.h"
#include "support/testenv.h"

#include "files/plistfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the writer in a child process under a file size limit far below any
// file the program writes; true when it reported success.
bool succeedsUnderAWriteLimit(const std::function<bool()>& write) {
    // The work runs in a forked child because a lowered hard limit cannot in general be raised
    // again; the test process itself keeps writing files of any size.
    const pid_t pid = ::fork();
    // A write past the limit raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored the write fails with EFBIG instead, an error the writer can report.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Exit code 0 means that the limit took hold and the writer reported failure. _exit() runs
        // no destructors or exit handlers, so the child does not clean up what the parent still
        // uses.
        const rlimit limit{64, 64};
        ::_exit(::setrlimit(RLIMIT_FSIZE, &limit) == 0 && !write() ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a crashed child or a limit that could not be set also counts as success here,
    // so that the callers' EXPECT_FALSE fails instead of passing without a real try.
    return pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
           WEXITSTATUS(status) != 0;
}

// Hidden names are included so that a temporary file with a leading dot shows up too. QDir sorts
// by name by default, which makes two listings comparable.
QStringList everythingIn(const QString& folder) {
    QStringList names;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        names << name;
    return names;
}

} // namespace

TEST(WriteLimit, EveryWriterKeepsTheOldFileAndSaysSo) {
    const fw::PlistPairs oldPreset = {{"NamePrefix", "Trip"}, {"NameNummer", "7"}};
    const fw::PlistPairs currentPreset = factoryPresetPairs();
    struct Writer {
        const char* name;
        const char* file; // in the presets folder, or the status file
        fw::PlistPairs before;
        std::function<bool(const fw::FolderItem&)> write;
    };
    const Writer writers[] = {
        {"factory default set", "Default Set.plist", currentPreset,
         [](const fw::FolderItem&) { return bool(PreferenceFiles::FirstSet()); }},
        {"saving a preset", "Mine.plist", currentPreset,
         [](const fw::FolderItem& f) { return bool(PreferenceFiles::SavePreset(f, {})); }},
        {"last index after a job", "Mine.plist", currentPreset,
         [](const fw::FolderItem& f) {
             return presets::SavePreSetForLastIDX(f, 42) == presets::PresetError::None;
         }},
        {"old preset conversion", "Old.plist", oldPreset,
         [](const fw::FolderItem& f) {
             return presets::ConvertOldPreset(f) == presets::PresetError::None;
         }},
        {"status file at quit",
         nullptr,
         {{"PresetStatus", "1"}, {"WinPosLeft", "5"}},
         [](const fw::FolderItem&) { return bool(PreferenceFiles::FirstStatus("3", "10", "20")); }},
    };
    for (const Writer& w : writers) {
        TempPreferences prefs;
        ASSERT_TRUE(PreferenceFiles::ensureAtStartUp());
        // Dropping the six characters of ".plist" turns "Mine.plist" into the preset name "Mine";
        // a null name selects the status file.
        const fw::FolderItem file = w.file ? PreferenceFiles::presetFile(QString(w.file).chopped(6))
                                           : PreferenceFiles::statusFile();
        ASSERT_TRUE(fw::writePlist(file, w.before)) << w.name;
        const QByteArray before = readBytes(file.path());
        const QStringList names = everythingIn(file.parent().path());

        // The child shares the disk but not the memory, so the parent can check afterwards what
        // the refused write left there.
        EXPECT_FALSE(succeedsUnderAWriteLimit([&] { return w.write(file); })) << w.name;
        EXPECT_EQ(readBytes(file.path()), before) << w.name;
        EXPECT_EQ(everythingIn(file.parent().path()), names) << w.name << ": nothing left behind";
    }
}

TEST(WriteLimit, AFirstStartThatCannotWriteLeavesNoCutFile) {
    TempPreferences prefs;
    // Nothing is written beforehand, and the start-up runs in the child alone, so either file
    // found afterwards would be one it began and could not finish.
    EXPECT_FALSE(succeedsUnderAWriteLimit([] { return bool(PreferenceFiles::ensureAtStartUp()); }));
    EXPECT_FALSE(PreferenceFiles::statusFile().exists());
    EXPECT_FALSE(PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).exists());
}
