#include "presets/presetfiles.h"
#include "support/testenv.h"

#include "shell/preferencefiles.h"
#include "shell/presetformat.h"

#include "framework/core/plist.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The program as the user starts it with files to rename ("quindle FILE…"),
// headless, over a Preferences folder whose current preset quits after the
// job: it renames the files by itself and ends.
TEST(Quindle, RenamesTheFilesItIsStartedWithAndQuitsAfterTheJob) {
    TempPreferences prefs;
    ASSERT_TRUE(QDir().mkpath(PreferenceFiles::tempFolder().path()));
    fw::PlistPairs preset = factoryPresetPairs();
    for (auto& [key, value] : preset) {
        if (key == "QuitAfterJob")
            value = "True";
        else if (key == "NamePrefix")
            value = "holiday_";
    }
    ASSERT_TRUE(
        fw::writePlist(PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName), preset));
    ASSERT_TRUE(PreferenceFiles::FirstStatus("0", "", ""));

    QTemporaryDir work;
    QTemporaryDir runtime;
    ASSERT_TRUE(work.isValid() && runtime.isValid());
    const QStringList names{"beach.jpg", "alps.jpg", "notes"};
    QStringList paths;
    for (const QString& name : names) {
        paths << work.filePath(name);
        ASSERT_TRUE(writeBytes(paths.back(), name.toUtf8()));
    }

    QProcess quindle;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", prefs.path());
    // A runtime folder of its own, so no other running Quindle takes the files.
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    quindle.setProcessEnvironment(env);
    quindle.setProcessChannelMode(QProcess::ForwardedChannels);
    quindle.start(QUINDLE_BINARY, paths);
    ASSERT_TRUE(quindle.waitForStarted(60000));
    const bool ended = quindle.waitForFinished(60000);
    if (!ended) {
        quindle.kill();
        quindle.waitForFinished(60000);
    }
    ASSERT_TRUE(ended) << "Quindle did not quit after the job";
    EXPECT_EQ(quindle.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quindle.exitCode(), 0);

    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"holiday_01.jpg", "holiday_02.jpg", "holiday_03"}));
    EXPECT_EQ(readBytes(work.filePath("holiday_01.jpg")), "alps.jpg") << "rows go by name";
    const QString presetPath =
        PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).path();
    EXPECT_EQ(valueOnDisk(presetPath, "NameLastIndexValue"), "4");
    EXPECT_TRUE(QDir(PreferenceFiles::tempFolder().path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_NE(valueOnDisk(PreferenceFiles::statusFile().path(), "WinPosLeft"), "")
        << "the window wrote its place on closing";
}

} // namespace
