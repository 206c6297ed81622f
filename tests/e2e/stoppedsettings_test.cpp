// The built program while a volume that its settings reach stops answering,
// as a card reader that hangs or a network home whose server goes quiet
// leaves it: the name list, the target folder of a copy, the preset itself
// (a link onto the volume) or the whole Preferences folder lie there, and the
// volume's FUSE daemon is stopped (SIGSTOP) before the start, or once the job
// has begun for the Preferences folder; it goes on later (SIGCONT). The window
// paints and answers meanwhile, an end asked comes within two seconds, and the
// work that waited goes on once the volume does.
#include "onscreen.h"
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "stoppedvolumes.h"
#include "support/remotescreen.h"
#include "support/testenv.h"
#include "support/volumes.h"

#include "presets/preferencefiles.h"

#include "files/folderitem.h"
#include "framework/core/plist.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

constexpr int Photos = 300;

// Each call the window's thread made on the volume that its settings reach,
// and the case that stops that volume under it.
enum class Site {
    // The name list read as the start loads the preset of mode "name list".
    NameList,
    // The default target folder looked at as the start loads a copy preset.
    TargetFolder,
    // The preset's own file, "Default Set.plist" a link onto the volume.
    PresetThroughALink,
    // The Preferences folder on the volume (a network home): the preset's
    // last index written in the job's end steps, the status file at the end.
    PreferencesFolder,
    // The status file read as the window opens, "com.Quindle.plist" a link
    // onto the volume.
    StatusFileThroughALink,
    // The Preferences folder on the volume, stopped once the window shows:
    // the presets folder listed as the settings window, opened and closed by
    // its keys, closes.
    PresetsListedAsTheSettingsClose,
};

// Whether the case's call comes only as keys on the program's screen ask it.
bool askedByKeys(Site site) {
    return site == Site::PresetsListedAsTheSettingsClose;
}

struct Case {
    Site site;
    Volume volume;
};

const char* siteName(Site site) {
    switch (site) {
    case Site::NameList:
        return "NameList";
    case Site::TargetFolder:
        return "TargetFolder";
    case Site::PresetThroughALink:
        return "PresetThroughALink";
    case Site::PreferencesFolder:
        return "PreferencesFolder";
    case Site::StatusFileThroughALink:
        return "StatusFileThroughALink";
    case Site::PresetsListedAsTheSettingsClose:
        return "PresetsListedAsTheSettingsClose";
    }
    return "";
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(siteName(info.param.site)) + "On" + volumeName(info.param.volume);
}

// Waits until the file holds those bytes, or a minute has passed.
bool holdsByNow(const QString& path, const QByteArray& part) {
    const QDeadlineTimer deadline(60000);
    while (!readBytes(path).contains(part)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The program started on photos of a local folder, its settings reaching
// onto a volume whose daemon is stopped.
struct SettingsOnAStoppedVolume : ProgramOnAStoppedVolume {
    Case what;
    QString local;
    QString album;
    QString remotePrefs;
    QString remotePreset;
    // The program's screen, where the case asks by keys and the test has
    // none of its own.
    RemoteScreen ownScreen;

    explicit SettingsOnAStoppedVolume(Case c) : what(c) {}

    fw::PlistPairs preset() const {
        switch (what.site) {
        case Site::NameList:
            return quittingHolidayPreset({{"RenameMenuIDX", "24"},
                                          {"ImportFileListSep_", "2"},
                                          {"ImportFileListPath_", volume.folder + "/names.txt"}});
        case Site::TargetFolder:
            return quittingHolidayPreset({{"UseCopyFile", "True"}, {"DefaultTargetFolder", album}});
        case Site::PresetThroughALink:
        case Site::StatusFileThroughALink:
        case Site::PresetsListedAsTheSettingsClose:
            return quittingHolidayPreset();
        case Site::PreferencesFolder:
            // The program stays after the job, for the end steps to be
            // seen going on.
            return quittingHolidayPreset({{"QuitAfterJob", "False"}});
        }
        return {};
    }

    // Empty once the program runs with the volume stopped, else why a test
    // skips. A case asked by keys presses them on the screen given, on
    // that port, or on a screen of its own.
    QString start(QString platform = QStringLiteral("offscreen"), RemoteScreen* screen = nullptr,
                  quint16 port = 0) {
        if (askedByKeys(what.site) && !screen) {
            port = freePort();
            if (port == 0)
                return "no free port for the program's screen";
            platform = QStringLiteral("vnc:size=800x600:port=%1").arg(port);
            screen = &ownScreen;
        }
        if (const QString why = volume.mount(what.volume); !why.isEmpty())
            return why;
        local = volume.work.filePath("local");
        album = volume.folder + "/album";
        if (!QDir().mkpath(local) || !QDir().mkpath(album))
            return "the folders could not be made";
        const int photos = what.site == Site::PreferencesFolder ? Photos
                           : askedByKeys(what.site)             ? 0
                                                                : 1;
        if (!writePhotos(local, 1, photos))
            return "the photos could not be written";
        QStringList names;
        for (int i = 1; i <= photos; ++i)
            names.append(QStringLiteral("listed_%1").arg(i));
        if (!writeBytes(volume.folder + "/names.txt", names.join('\n').toUtf8()))
            return "the name list could not be written";
        QProcessEnvironment env;
        if (what.site == Site::PreferencesFolder || askedByKeys(what.site)) {
            remotePrefs = volume.folder + "/prefs";
            env.insert("XDG_CONFIG_HOME", remotePrefs);
            fw::setPreferencesFolderOverride(remotePrefs);
            writeCurrentPreset(preset());
            remotePreset = PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).path();
            fw::setPreferencesFolderOverride(prefs.path());
        } else if (what.site == Site::PresetThroughALink) {
            writeCurrentPreset(preset());
            const QString file =
                PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).path();
            const QString onVolume = volume.folder + "/Default Set.plist";
            if (!QFile::rename(file, onVolume) || !QFile::link(onVolume, file))
                return "the preset could not be put on the volume";
        } else if (what.site == Site::StatusFileThroughALink) {
            writeCurrentPreset(preset());
            const QString file = PreferenceFiles::statusFile().path();
            const QString onVolume = volume.folder + "/com.Quindle.plist";
            if (!QFile::rename(file, onVolume) || !QFile::link(onVolume, file))
                return "the status file could not be put on the volume";
        } else {
            writeCurrentPreset(preset());
        }
        if (::testing::Test::HasFailure())
            return {};
        const pid_t pid = volumes::daemonOf(volume.folder);
        if (pid == 0)
            return "the volume's daemon could not be found";
        QList<QByteArray> arguments;
        for (int i = 1; i <= photos; ++i)
            arguments.append((local + '/' + photoName(i)).toUtf8());
        if (what.site != Site::PreferencesFolder && !askedByKeys(what.site)) {
            daemon = std::make_unique<volumes::StoppedDaemon>(pid);
            if (!startQuindle(prefs, runtime, local.toUtf8(), arguments, quindle, platform, env))
                return "the program did not start";
            EXPECT_TRUE(listensForLaunches(runtime, quindle));
            return {};
        }
        if (askedByKeys(what.site)) {
            if (!startQuindle(prefs, runtime, local.toUtf8(), arguments, quindle, platform, env))
                return "the program did not start";
            EXPECT_TRUE(listensForLaunches(runtime, quindle));
            EXPECT_TRUE(screen->connect(port, QDeadlineTimer(60000))) << "no screen";
            EXPECT_FALSE(contentOrigin(*screen).isNull()) << "the window did not show";
            daemon = std::make_unique<volumes::StoppedDaemon>(pid);
            screen->chord(RemoteScreen::ControlLeft, ',');
            EXPECT_TRUE(screen->sync(QDeadlineTimer(60000))) << "the settings did not open";
            screen->chord(RemoteScreen::ControlLeft, 'w');
            return {};
        }
        // Stopped as the job renames its first photo: its end steps come
        // while the volume is silent.
        QFileSystemWatcher watcher({local});
        QEventLoop loop;
        stopAtTheFirstChange(watcher, pid, daemon, loop);
        quitOnTheEndOrAfterAMinute(quindle, loop);
        if (!startQuindle(prefs, runtime, local.toUtf8(), arguments, quindle, platform, env))
            return "the program did not start";
        loop.exec();
        EXPECT_TRUE(daemon && daemon->stopped()) << "the job did not begin";
        EXPECT_EQ(quindle.state(), QProcess::Running);
        return {};
    }

    // What the job made of each photo, once the volume went on.
    void expectTheJobDone() {
        switch (what.site) {
        case Site::NameList:
            EXPECT_EQ(entriesOf(local), QStringList{"listed_1.txt"});
            EXPECT_EQ(readBytes(local + "/listed_1.txt"), photoBytes(1));
            break;
        case Site::TargetFolder: {
            const QStringList copied = entriesOf(album);
            ASSERT_EQ(copied.size(), 1) << copied.join(' ').toStdString();
            EXPECT_EQ(readBytes(album + '/' + copied.first()), photoBytes(1));
            EXPECT_EQ(readBytes(local + '/' + photoName(1)), photoBytes(1));
            break;
        }
        case Site::PresetThroughALink:
        case Site::PresetsListedAsTheSettingsClose:
            break;
        case Site::StatusFileThroughALink:
            // Renamed by the preset the status file names.
            EXPECT_EQ(entriesOf(local).filter(QStringLiteral("holiday_")).size(), 1)
                << entriesOf(local).join(' ').toStdString();
            break;
        case Site::PreferencesFolder: {
            // The last index is written, then the status file once asked to
            // end; the program then ends as SIGTERM ends a process.
            EXPECT_TRUE(
                holdsByNow(remotePreset, "<string>" + QByteArray::number(Photos + 1) + "</string>"))
                << "the last index was not written";
            ASSERT_EQ(::kill(pid_t(quindle.processId()), SIGTERM), 0);
            ASSERT_TRUE(endsByItself(quindle));
            EXPECT_EQ(quindle.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(quindle.exitCode(), SIGTERM);
            EXPECT_EQ(entriesOf(local).filter(QStringLiteral("holiday_")).size(), Photos);
            break;
        }
        }
    }
};

class StoppedSettings : public ::testing::TestWithParam<Case> {};

// Each call site, on each volume.
const Case EveryCase[] = {
    {Site::NameList, Volume::Card},
    {Site::NameList, Volume::Sshfs},
    {Site::TargetFolder, Volume::Card},
    {Site::TargetFolder, Volume::Sshfs},
    {Site::PresetThroughALink, Volume::Card},
    {Site::PresetThroughALink, Volume::Sshfs},
    {Site::PreferencesFolder, Volume::Card},
    {Site::PreferencesFolder, Volume::Sshfs},
    {Site::StatusFileThroughALink, Volume::Card},
    {Site::StatusFileThroughALink, Volume::Sshfs},
    {Site::PresetsListedAsTheSettingsClose, Volume::Card},
    {Site::PresetsListedAsTheSettingsClose, Volume::Sshfs},
};

} // namespace

// While the call waits on the stopped volume, a second launch is answered
// within two seconds and a signal ends the program within two seconds. The
// window's thread used to wait in the call, deaf to both.
TEST_P(StoppedSettings, ASecondLaunchIsAnsweredAndASignalEndsTheProgram) {
    SettingsOnAStoppedVolume run(GetParam());
    if (const QString why = run.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(run.expectASecondLaunchAnswered());
    ASSERT_NO_FATAL_FAILURE(run.askToEndWithinBound(End::Signal));
}

// On a screen the window paints while the call waits, and Quit ends the
// program within two seconds. The window used to never appear.
TEST_P(StoppedSettings, TheWindowPaintsAndQuitEndsTheProgram) {
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    SettingsOnAStoppedVolume run(GetParam());
    RemoteScreen screen;
    if (const QString why =
            run.start(QStringLiteral("vnc:size=800x600:port=%1").arg(port), &screen, port);
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    QImage painted;
    if (askedByKeys(GetParam().site)) {
        painted = screen.grab(QDeadlineTimer(AnswerMs));
        ASSERT_FALSE(painted.isNull()) << "the window did not paint within " << AnswerMs << " ms";
    } else {
        ASSERT_NO_FATAL_FAILURE(connectAndSeeItPaint(screen, port, painted));
    }
    ASSERT_NO_FATAL_FAILURE(run.askToEndWithinBound(End::Quit, &screen));
}

INSTANTIATE_TEST_SUITE_P(CallSites, StoppedSettings, ::testing::ValuesIn(EveryCase), caseName);

namespace {

class StoppedSettingsGoOn : public ::testing::TestWithParam<Case> {};

} // namespace

// Once the volume answers again the work that waited goes on: the job that
// waited for the name list or the target folder renames or copies the photo
// and the program quits after it; the end steps write the preset's last index
// and the end the status file.
TEST_P(StoppedSettingsGoOn, TheWorkGoesOnOnceTheVolumeDoes) {
    SettingsOnAStoppedVolume run(GetParam());
    if (const QString why = run.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    if (GetParam().site == Site::PreferencesFolder) {
        ASSERT_NO_FATAL_FAILURE(run.expectASecondLaunchAnswered());
        run.daemon->goOn();
    } else {
        ASSERT_NO_FATAL_FAILURE(run.expectASecondLaunchAnsweredAndTheEndOnceTheVolumeGoesOn(
            "the job did not go on to its end"));
    }
    run.expectTheJobDone();
}

INSTANTIATE_TEST_SUITE_P(CallSites, StoppedSettingsGoOn,
                         ::testing::Values(Case{Site::NameList, Volume::Card},
                                           Case{Site::NameList, Volume::Sshfs},
                                           Case{Site::TargetFolder, Volume::Card},
                                           Case{Site::TargetFolder, Volume::Sshfs},
                                           Case{Site::PreferencesFolder, Volume::Card},
                                           Case{Site::PreferencesFolder, Volume::Sshfs},
                                           Case{Site::StatusFileThroughALink, Volume::Card},
                                           Case{Site::StatusFileThroughALink, Volume::Sshfs}),
                         caseName);
