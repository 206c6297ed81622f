// The built program ended by a signal in its first second, while it is
// still starting: whenever the signal comes, before the program can answer
// one or after, nothing it keeps is lost or left half written.
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/testenv.h"

#include "presets/preferencefiles.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace {

using Files = std::map<QString, QByteArray>;

// Every file under the folder, hidden ones included, by relative path.
Files filesUnder(const QString& folder) {
    Files files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = readBytes(path);
    }
    return files;
}

// The Preferences a signal met: each property list there whole, and
// nothing a write cut short would leave (a save's temporary, a notes file)
// beside them.
void expectWhole(const QString& folder, const Files& files) {
    for (const auto& [path, bytes] : files) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(QFileInfo(path).fileName().startsWith(".quindle-"));
        if (path.endsWith(".plist")) {
            EXPECT_FALSE(pairsOnDisk(QDir(folder).filePath(path)).empty());
        }
    }
}

// A signal to end at instants spread over the first second, each a little
// apart from the run before's: on a first start, which writes the factory
// preset and the status file, and on a start with files and a remembered
// preset that would rename them. The program ends at each as the signal
// ends a process (by the signal's own end before it can answer one, or once
// it has done what a closed window does), the files keep their names, and its Preferences hold each
// file whole: a remembered preset as it was, the status file as a property list.
TEST(Quindle, ASignalInItsFirstSecondLeavesNothingLostOrHalfWritten) {
    const QString timeout = QStandardPaths::findExecutable(QStringLiteral("timeout"));
    ASSERT_FALSE(timeout.isEmpty()) << "coreutils' timeout sends the signal";
    constexpr int Runs = 8;
    constexpr int Slot = 1000 / Runs;
    for (int run = 0; run < Runs; ++run) {
        const bool firstStart = run % 2 == 0;
        const int instant = run * Slot + int(QRandomGenerator::global()->bounded(Slot));
        SCOPED_TRACE(QStringLiteral("%1, the signal %2 ms after the start")
                         .arg(firstStart ? "a first start" : "files and a remembered preset")
                         .arg(instant)
                         .toStdString());
        TempPreferences prefs;
        if (!firstStart)
            writeQuittingPreset();
        const Files before = filesUnder(prefs.path());
        QTemporaryDir work;
        QTemporaryDir runtime;
        ASSERT_TRUE(work.isValid() && runtime.isValid());
        ASSERT_TRUE(writeBytes(work.filePath("a.txt"), "a"));
        ASSERT_TRUE(writeBytes(work.filePath("b.txt"), "b"));

        // A program the signal does not end is killed 20 seconds on, and
        // fails the case.
        QProcess quindle;
        ASSERT_TRUE(startQuindle(prefs, runtime, work.path().toUtf8(), {"a.txt", "b.txt"}, quindle,
                                 QStringLiteral("offscreen"), {}, 0,
                                 {timeout.toUtf8(), "--preserve-status", "-k", "20", "-s", "TERM",
                                  QByteArray::number(instant / 1000.0, 'f', 3)}));
        ASSERT_TRUE(endsByItself(quindle));
        // timeout tells a command its signal ended as a shell does.
        EXPECT_EQ(quindle.exitCode(), 128 + SIGTERM);

        EXPECT_EQ(filesUnder(work.path()), Files({{"a.txt", "a"}, {"b.txt", "b"}}));
        const Files after = filesUnder(prefs.path());
        expectWhole(prefs.path(), after);
        if (!firstStart) {
            const QString preset =
                QDir(prefs.path())
                    .relativeFilePath(
                        PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).path());
            ASSERT_TRUE(after.count(preset));
            EXPECT_EQ(after.at(preset), before.at(preset));
            EXPECT_EQ(valueOnDisk(PreferenceFiles::statusFile().path(), "PresetStatus"), "0");
        }
    }
}

} // namespace
