// The built program on an X server of its own, renaming the photos of an
// exFAT card through FUSE in place, while the server ends mid-job, as a
// display goes when its server crashes or a remote session drops. The
// program ends as it ends when asked to: the job finishes the file it renames
// and its end steps, the status file is written, a line tells the error
// output why, and the status is not 0. No file is lost or left under two
// names, and the next start finds nothing to put right.
#include "quindleprocess.h"
#include "stoppedvolumes.h"
#include "support/helperprograms.h"
#include "support/testenv.h"

#include "presets/presetfiles.h"

#include "presets/preferencefiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int Photos = 1500;

// The name the quitting holiday preset gives the n-th photo of a job.
QString renamedName(int n) {
    return QStringLiteral("holiday_%1.txt").arg(n, 2, 10, QLatin1Char('0'));
}

// The program on its own X server, renaming the photos of a folder on the
// card; its error output goes to a file.
struct JobOnADisplay {
    TempPreferences prefs;
    QTemporaryDir runtime;
    QTemporaryDir logs;
    XServer server;
    QProcess quindle;

    // Empty once the job runs on the photos of the folder, else why not.
    // The Preferences folder is the test's own, or the one given (which the
    // test then holds to).
    QString start(const QString& folder, const QString& preferences = {},
                  const fw::PlistPairs& preset = quittingHolidayPreset()) {
        if (!runtime.isValid() || !logs.isValid())
            return "no temporary folder";
        if (const QString failed = server.start(QSize(1024, 768), QDeadlineTimer(10000));
            !failed.isEmpty())
            return "no X server of its own can be had here: " + failed;
        writeCurrentPreset(preset);
        QProcessEnvironment env;
        env.insert("DISPLAY", server.display());
        if (!preferences.isEmpty())
            env.insert("XDG_CONFIG_HOME", preferences);
        const QList<QByteArray> errorsToFile{"/bin/sh", "-c", "exec \"$@\" 2>\"$0\"",
                                             errorOutputPath().toUtf8()};
        if (!startQuindle(prefs, runtime, folder.toUtf8(), {folder.toUtf8()}, quindle,
                          QStringLiteral("xcb"), env, 0, errorsToFile))
            return "the program did not start";
        return {};
    }

    QString errorOutputPath() const { return logs.filePath("errors.txt"); }

    // Ends the X server once the job has renamed the given photo of the
    // folder: the program ends by itself, not by a crash, with a status not
    // 0, having written its place on closing. `errors` is its error output.
    void crashDisplayAfter(const QString& folder, int renamed, QByteArray& errors) {
        ASSERT_TRUE(waitForItem(folder, renamedName(renamed))) << "the job did not get that far";
        server.crash();

        ASSERT_TRUE(endsByItself(quindle)) << "the program did not end";
        errors = readBytes(errorOutputPath());
        EXPECT_EQ(quindle.exitStatus(), QProcess::NormalExit)
            << "the program crashed; its error output: " << errors.toStdString();
        EXPECT_NE(quindle.exitCode(), 0);
        EXPECT_NE(valueOnDisk(PreferenceFiles::statusFile().path(), "WinPosLeft"), "")
            << "the window wrote its place on closing";
    }
};

} // namespace

// The X server ends once the job has renamed so many photos: where the
// program used to abort half the time ("double free or corruption") as Qt
// ended the process under the job's thread, and at instants picked at
// random. Each round has a card folder of its own.
TEST(LostDisplay, TheJobEndsInOrderAndNothingIsLost) {
    if (const QString why = volumes::fuseMissing(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    MountedVolume volume;
    if (const QString why = volume.mount(Volume::Card, 32); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QRandomGenerator& random = *QRandomGenerator::global();
    const int rounds[] = {300, 300, 300, int(random.bounded(1, Photos - 200))};
    for (const int renamed : rounds) {
        SCOPED_TRACE("the display ended after " + std::to_string(renamed) + " renamed");
        const QString folder = volume.folder + QStringLiteral("/card_%1").arg(renamed);
        ASSERT_TRUE(QDir().mkpath(folder) && writePhotos(folder, 1, Photos));
        JobOnADisplay run;
        if (const QString why = run.start(folder); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        QByteArray errors;
        ASSERT_NO_FATAL_FAILURE(run.crashDisplayAfter(folder, renamed, errors));
        EXPECT_TRUE(errors.contains("Quindle: the display is gone"))
            << "its error output: " << errors.toStdString();
        ASSERT_NO_FATAL_FAILURE(expectTheNextStartLeavesNoNote(run.prefs));
        expectEachPhotoWholeUnderOneName(folder, Photos);
        EXPECT_TRUE(QDir(folder).removeRecursively());
        if (HasFailure())
            break;
    }
}

// With the Preferences folder on the card as well, as on a network home,
// the job's last index and the status file are written by a thread of their
// own at the job's end: both are written before the program ends all the
// same. The display's end used to end the process before the writes it had
// given were made.
TEST(LostDisplay, WhatTheEndWritesAsideIsWritten) {
    if (const QString why = volumes::fuseMissing(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    MountedVolume volume;
    if (const QString why = volume.mount(Volume::Card, 32); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString folder = volume.folder + QStringLiteral("/card");
    const QString preferences = volume.folder + QStringLiteral("/prefs");
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(preferences) &&
                writePhotos(folder, 1, Photos));
    JobOnADisplay run;
    fw::setPreferencesFolderOverride(preferences);
    if (const QString why =
            run.start(folder, preferences, quittingHolidayPreset({{"NameLastIndex", "True"}}));
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QByteArray errors;
    ASSERT_NO_FATAL_FAILURE(run.crashDisplayAfter(folder, 100, errors));
    const qsizetype renamed =
        QDir(folder).entryList({"holiday_*"}, QDir::Files | QDir::Hidden).size();
    EXPECT_EQ(valueOnDisk(PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).path(),
                          "NameLastIndexValue"),
              QString::number(renamed + 1));
}
