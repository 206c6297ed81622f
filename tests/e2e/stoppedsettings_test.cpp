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
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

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
    // The Preferences folder on the volume, stopped before the start: the
    // folder and its files looked at or made, the notes of a killed run
    // looked for, what a cut save left swept.
    PreferencesFolderAtStart,
    // The sites from here on are asked by keys on the program's screen.
    // The name list and the default target folder of the preset, looked at
    // as the settings window opens by its key once the window shows.
    NameListShownAsTheSettingsOpen,
    TargetFolderShownAsTheSettingsOpen,
    // The photo the job renamed on the volume, looked at as a command click
    // (Control and Shift) on its new name asks the file manager to show it.
    RenamedShownInTheFileManager,
    // The Preferences folder on the volume, stopped once the window shows:
    // the presets folder listed as the settings window, opened and closed by
    // its keys, closes.
    PresetsListedAsTheSettingsClose,
    // The Preferences folder on the volume, stopped once the settings window
    // shows: the Default Set written by its "Save as Default Set", or by its
    // "Factory Reset".
    DefaultSetSaved,
    FactoryReset,
    // The Preferences folder on the volume, stopped once the Preset Window
    // shows: a preset saved by its "Save as Preset ..." under a new name.
    PresetSavedAs,
    // The Preferences folder on the volume, stopped once the settings window
    // shows: the presets folder listed as the Preset Window opens.
    PresetsListedAsThePresetWindowOpens,
    // The Preferences folder on the volume, stopped once the Preset Window
    // shows: the file of the preset clicked in its list looked for.
    PresetLoadedFromTheList,
    // The Preferences folder on the volume, stopped once a preset is selected
    // in the Preset Window: the preset deleted by "Delete Preset", or renamed
    // by "Rename Preset ...".
    PresetDeleted,
    PresetRenamed,
    // The Preferences folder on the volume, stopped once the Preset Window
    // shows: every preset deleted by "Delete all Presets".
    AllPresetsDeleted,
};

// Whether the case's call comes only as keys on the program's screen ask it.
bool askedByKeys(Site site) {
    return site >= Site::NameListShownAsTheSettingsOpen;
}

// Whether the case's whole Preferences folder lies on the volume.
bool preferencesOnTheVolume(Site site) {
    return site == Site::PreferencesFolder || site == Site::PreferencesFolderAtStart ||
           site >= Site::PresetsListedAsTheSettingsClose;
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
    case Site::DefaultSetSaved:
        return "DefaultSetSaved";
    case Site::FactoryReset:
        return "FactoryReset";
    case Site::PresetSavedAs:
        return "PresetSavedAs";
    case Site::PresetsListedAsThePresetWindowOpens:
        return "PresetsListedAsThePresetWindowOpens";
    case Site::PresetLoadedFromTheList:
        return "PresetLoadedFromTheList";
    case Site::PresetDeleted:
        return "PresetDeleted";
    case Site::PresetRenamed:
        return "PresetRenamed";
    case Site::AllPresetsDeleted:
        return "AllPresetsDeleted";
    case Site::PreferencesFolderAtStart:
        return "PreferencesFolderAtStart";
    case Site::NameListShownAsTheSettingsOpen:
        return "NameListShownAsTheSettingsOpen";
    case Site::TargetFolderShownAsTheSettingsOpen:
        return "TargetFolderShownAsTheSettingsOpen";
    case Site::RenamedShownInTheFileManager:
        return "RenamedShownInTheFileManager";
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

// A preset of the presets folder, known by its prefix.
fw::PlistPairs namedPreset(const QString& name) {
    return quittingHolidayPreset({{"NamePrefix", name.toLower() + '_'}});
}

// The settings window's content is 380 rows tall, its buttons along the
// foot; the Preset Window's 120 rows, its list of presets (under a header,
// rows of 18) at its left, its buttons at its right. Each point is a control's middle.
constexpr int SettingsHeight = 380;
constexpr int PresetWindowHeight = 120;
constexpr QPoint FactoryResetButton(25 + 65, 343 + 10);
constexpr QPoint PresetWindowButton(305 + 65, 343 + 10);
constexpr QPoint SaveAsDefaultSetButton(445 + 65, 343 + 10);
constexpr QPoint PresetListTopLeft(128, 19);
constexpr QSize PresetListSize(300, 94);
constexpr QPoint FirstPresetRow(128 + 60, 19 + 32);
constexpr QPoint SecondPresetRow(128 + 60, 19 + 50);
constexpr QPoint SaveAsPresetButton(450 + 60, 15 + 9);
constexpr QPoint RenamePresetButton(450 + 60, 39 + 9);
constexpr QPoint DeletePresetButton(450 + 60, 71 + 9);
constexpr QPoint DeleteAllPresetsButton(450 + 60, 96 + 9);

// The Preset Window stands against the settings window's foot, moved up as
// far as the screen's 600 rows need.
QPoint drawerOrigin(const QPoint& settings) {
    return {settings.x(), std::min(settings.y() + SettingsHeight, 600 - PresetWindowHeight)};
}

// The button or row each case clicks, in the settings window or its
// Preset Window, and what follows once the click is taken.
enum class Then { Nothing, Return, Name, NameAndSync, WatchTheList };
struct Press {
    Site site;
    bool inDrawer;
    QPoint at;
    Then then;
};
constexpr Press Presses[] = {
    {Site::DefaultSetSaved, false, SaveAsDefaultSetButton, Then::Nothing},
    {Site::FactoryReset, false, FactoryResetButton, Then::Nothing},
    {Site::PresetsListedAsThePresetWindowOpens, false, PresetWindowButton, Then::WatchTheList},
    {Site::PresetSavedAs, true, SaveAsPresetButton, Then::Name},
    {Site::PresetLoadedFromTheList, true, SecondPresetRow, Then::Nothing},
    {Site::PresetDeleted, true, DeletePresetButton, Then::Return},
    {Site::PresetRenamed, true, RenamePresetButton, Then::NameAndSync},
    {Site::AllPresetsDeleted, true, DeleteAllPresetsButton, Then::Return},
};

const Press* pressOf(Site site) {
    const auto press = std::find_if(std::begin(Presses), std::end(Presses),
                                    [site](const Press& p) { return p.site == site; });
    return press == std::end(Presses) ? nullptr : press;
}

// Whether the Preset Window lists its two presets by now, its second row
// painted in its shade, or a minute has passed.
bool listsPresetsByNow(RemoteScreen& screen, const QPoint& drawer) {
    const QPoint shaded = drawer + QPoint(PresetListTopLeft.x() + 3, SecondPresetRow.y());
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        const QImage shot = screen.grab(deadline);
        if (!shot.isNull() && (shot.pixel(shaded) & RGB_MASK) == (qRgb(237, 243, 254) & RGB_MASK))
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Waits until a look at the path on the stopped volume waits too: the
// kernel answers such a look from what it keeps of the volume for a while
// after the last one, and only then does the program's own look reach the
// stopped daemon. The look that waits is left to end once the volume goes
// on. False when none waited within a minute.
bool looksWaitAt(const QString& path) {
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        std::promise<void> looked;
        std::future<void> done = looked.get_future();
        std::thread([name = path.toStdString(), looked = std::move(looked)]() mutable {
            struct stat st {};
            ::stat(name.c_str(), &st);
            looked.set_value();
        }).detach();
        if (done.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout)
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Types the name into the name dialog's field, where the name it shows is
// selected whole, and presses Return for the dialog's first button.
void typeAndReturn(RemoteScreen& screen, const char* name) {
    for (const char* c = name; *c; ++c)
        screen.press(uint32_t(*c));
    screen.press(RemoteScreen::Return);
}

// Waits until the file is gone, or a minute has passed.
bool goneByNow(const QString& path) {
    const QDeadlineTimer deadline(60000);
    while (QFileInfo::exists(path)) {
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
    QString remotePresets;
    // The Default Set as it stood when the volume stopped.
    QByteArray before;
    // Where the case's call shows on the program's screen once it is back,
    // and what stood there while the volume was stopped.
    RemoteScreen* keyed = nullptr;
    QRect watched;
    QImage watchedBefore;
    // The program's screen, where the case asks by keys and the test has
    // none of its own.
    RemoteScreen ownScreen;

    explicit SettingsOnAStoppedVolume(Case c) : what(c) {}

    fw::PlistPairs preset() const {
        switch (what.site) {
        case Site::NameList:
        case Site::NameListShownAsTheSettingsOpen:
            return quittingHolidayPreset({{"RenameMenuIDX", "24"},
                                          {"ImportFileListSep_", "2"},
                                          {"ImportFileListPath_", volume.folder + "/names.txt"}});
        case Site::TargetFolder:
        case Site::TargetFolderShownAsTheSettingsOpen:
            return quittingHolidayPreset({{"UseCopyFile", "True"}, {"DefaultTargetFolder", album}});
        case Site::PresetThroughALink:
        case Site::StatusFileThroughALink:
        case Site::PresetsListedAsTheSettingsClose:
        case Site::DefaultSetSaved:
        case Site::FactoryReset:
        case Site::PresetSavedAs:
        case Site::PresetsListedAsThePresetWindowOpens:
        case Site::PresetLoadedFromTheList:
        case Site::PresetDeleted:
        case Site::PresetRenamed:
        case Site::AllPresetsDeleted:
        case Site::PreferencesFolderAtStart:
            return quittingHolidayPreset();
        case Site::PreferencesFolder:
        case Site::RenamedShownInTheFileManager:
            // The program stays after the job, for the end steps to be
            // seen going on, or for its list to be clicked.
            return quittingHolidayPreset({{"QuitAfterJob", "False"}});
        }
        return {};
    }

    // A preset file of the presets folder on the volume.
    QString remoteFile(const QString& preset) const {
        return remotePresets + '/' + preset + PreferenceFiles::PresetExtension;
    }

    // What the case asks on the program's screen, once its window shows: the
    // settings window opened, and the Preset Window within it, a preset
    // selected there, as far as the case needs, then the volume stopped,
    // and the call asked.
    void askByKeys(RemoteScreen& screen, pid_t pid) {
        const QPoint main = contentOrigin(screen);
        ASSERT_FALSE(main.isNull()) << "the window did not show";
        // The Default Set on the volume now differs from the settings the
        // window loaded from it, so that a save shows in its bytes.
        ASSERT_TRUE(fw::writePlist(fw::FolderItem(remotePreset),
                                   quittingHolidayPreset({{"NamePrefix", "stale_"}})));
        before = readBytes(remotePreset);
        screen.chord(RemoteScreen::ControlLeft, ',');
        ASSERT_TRUE(screen.sync(QDeadlineTimer(60000))) << "the settings did not open";
        const QPoint settings = contentOrigin(screen, QDeadlineTimer(60000), SettingsHeight);
        ASSERT_FALSE(settings.isNull()) << "the settings window did not show";
        const bool drawerFirst = pressOf(what.site) && pressOf(what.site)->inDrawer;
        QPoint drawer;
        if (drawerFirst) {
            screen.click(settings + PresetWindowButton);
            ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
            drawer = drawerOrigin(settings);
            ASSERT_TRUE(listsPresetsByNow(screen, drawer)) << "the Preset Window lists nothing";
            if (what.site == Site::PresetDeleted || what.site == Site::PresetRenamed) {
                screen.click(drawer + FirstPresetRow);
                ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
            }
        }
        daemon = std::make_unique<volumes::StoppedDaemon>(pid);
        keyed = &screen;
        if (what.site == Site::PresetLoadedFromTheList)
            watchFrom(QRect(settings, QSize(600, SettingsHeight - 100)));
        if (what.site == Site::PresetsListedAsTheSettingsClose) {
            screen.chord(RemoteScreen::ControlLeft, 'w');
            return;
        }
        const Press* press = pressOf(what.site);
        if (!press)
            return;
        screen.click((press->inDrawer ? drawer : settings) + press->at);
        if (press->then == Then::Nothing)
            return;
        ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
        switch (press->then) {
        case Then::Return:
            screen.press(RemoteScreen::Return);
            break;
        case Then::Name:
        case Then::NameAndSync:
            typeAndReturn(screen, "Cols");
            if (press->then == Then::NameAndSync) {
                ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
            }
            break;
        case Then::WatchTheList:
            watchFrom(QRect(drawerOrigin(settings) + PresetListTopLeft, PresetListSize));
            break;
        case Then::Nothing:
            break;
        }
    }

    // Notes what stands in that part of the screen now.
    void watchFrom(const QRect& part) {
        watched = part;
        watchedBefore = keyed->grab(QDeadlineTimer(60000)).copy(watched);
    }

    // Whether the watched part of the screen has changed by now, or a minute
    // has passed.
    bool watchedChangedByNow() {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            const QImage shot = keyed->grab(deadline);
            if (!shot.isNull() && shot.copy(watched) != watchedBefore)
                return true;
            QThread::msleep(20);
        }
        return false;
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
        local = what.site == Site::RenamedShownInTheFileManager ? volume.folder + "/photos"
                                                                : volume.work.filePath("local");
        album = volume.folder + "/album";
        if (!QDir().mkpath(local) || !QDir().mkpath(album))
            return "the folders could not be made";
        const int photos = what.site == Site::PreferencesFolder              ? Photos
                           : what.site == Site::RenamedShownInTheFileManager ? 1
                           : askedByKeys(what.site)                          ? 0
                                                                             : 1;
        if (!writePhotos(local, 1, photos))
            return "the photos could not be written";
        QStringList names;
        for (int i = 1; i <= photos; ++i)
            names.append(QStringLiteral("listed_%1").arg(i));
        if (!writeBytes(volume.folder + "/names.txt", names.join('\n').toUtf8()))
            return "the name list could not be written";
        QProcessEnvironment env;
        if (preferencesOnTheVolume(what.site)) {
            remotePrefs = volume.folder + "/prefs";
            env.insert("XDG_CONFIG_HOME", remotePrefs);
            fw::setPreferencesFolderOverride(remotePrefs);
            writeCurrentPreset(preset());
            remotePreset = PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).path();
            remotePresets = PreferenceFiles::presetsFolder().path();
            for (const char* name : {"Alps", "Berg"})
                EXPECT_TRUE(fw::writePlist(PreferenceFiles::presetFile(name), namedPreset(name)));
            // The Default Set is the current preset, wherever the menu lists
            // it.
            const QStringList menu =
                PreferenceFiles::PresetScan(PreferenceFiles::ScanFor::PresetsMenu);
            EXPECT_TRUE(PreferenceFiles::FirstStatus(
                QString::number(menu.indexOf(PreferenceFiles::DefaultPresetName)), "", ""));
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
            const QPoint window = contentOrigin(*screen);
            EXPECT_FALSE(window.isNull()) << "the window did not show";
            if (const QString looked = lookedAtOnTheVolume(); !looked.isEmpty()) {
                daemon = std::make_unique<volumes::StoppedDaemon>(pid);
                EXPECT_TRUE(looksWaitAt(looked)) << "the volume's items are still answered";
                if (what.site == Site::RenamedShownInTheFileManager) {
                    EXPECT_TRUE(screen->click(firstRowsNewName(window),
                                              {RemoteScreen::ControlLeft, RemoteScreen::ShiftLeft},
                                              QDeadlineTimer(60000)));
                    EXPECT_TRUE(screen->sync(QDeadlineTimer(60000))) << "the click was not taken";
                    return {};
                }
                screen->chord(RemoteScreen::ControlLeft, ',');
                EXPECT_TRUE(screen->sync(QDeadlineTimer(60000))) << "the settings did not open";
                return {};
            }
            askByKeys(*screen, pid);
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

    // The presets named still hold what the test wrote in them.
    void expectPresetsUntouched(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            const QString file = volume.work.filePath(QStringLiteral("%1.plist").arg(name));
            ASSERT_TRUE(fw::writePlist(fw::FolderItem(file), namedPreset(name)));
            EXPECT_EQ(readBytes(remoteFile(name)), readBytes(file)) << name;
        }
    }

    // The item on the volume that the case's keys or click have looked at,
    // once the job that renames it is done; empty where the case has none.
    QString lookedAtOnTheVolume() const {
        if (what.site == Site::NameListShownAsTheSettingsOpen)
            return volume.folder + "/names.txt";
        if (what.site == Site::TargetFolderShownAsTheSettingsOpen)
            return album;
        if (what.site != Site::RenamedShownInTheFileManager)
            return {};
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            const QStringList renamed = entriesOf(local).filter(QStringLiteral("holiday_"));
            if (!renamed.isEmpty())
                return local + '/' + renamed.first();
            QThread::msleep(20);
        }
        ADD_FAILURE() << "the photo was not renamed";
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
        case Site::NameListShownAsTheSettingsOpen:
        case Site::TargetFolderShownAsTheSettingsOpen:
        case Site::RenamedShownInTheFileManager:
            break;
        case Site::PresetsListedAsThePresetWindowOpens:
            // The presets show in the list.
            EXPECT_TRUE(watchedChangedByNow()) << "the list was not filled";
            break;
        case Site::PresetLoadedFromTheList:
            // The settings window shows the preset.
            EXPECT_TRUE(watchedChangedByNow()) << "the preset was not loaded";
            break;
        case Site::DefaultSetSaved:
            // Written anew with the window's settings.
            EXPECT_TRUE(holdsByNow(remotePreset, "<string>holiday_</string>"))
                << "the Default Set was not saved";
            EXPECT_TRUE(readBytes(remotePreset).contains("</plist>"));
            expectPresetsUntouched({"Alps", "Berg"});
            break;
        case Site::FactoryReset: {
            // Written anew, byte for byte as a reset on an answering volume
            // writes it.
            const QString factory = volume.work.filePath("factory.plist");
            ASSERT_TRUE(fw::writePlist(fw::FolderItem(factory), factoryPresetPairs()));
            EXPECT_TRUE(holdsByNow(remotePreset, readBytes(factory)))
                << "the Default Set was not reset";
            expectPresetsUntouched({"Alps", "Berg"});
            break;
        }
        case Site::PresetSavedAs:
            EXPECT_TRUE(holdsByNow(remoteFile("Cols"), "<string>holiday_</string>"))
                << "the preset was not saved";
            EXPECT_EQ(readBytes(remotePreset), before);
            expectPresetsUntouched({"Alps", "Berg"});
            break;
        case Site::PresetDeleted:
            EXPECT_TRUE(goneByNow(remoteFile("Alps"))) << "the preset was not deleted";
            EXPECT_EQ(readBytes(remotePreset), before);
            expectPresetsUntouched({"Berg"});
            break;
        case Site::PresetRenamed:
            EXPECT_TRUE(goneByNow(remoteFile("Alps"))) << "the preset was not renamed";
            EXPECT_TRUE(holdsByNow(remoteFile("Cols"), "<string>alps_</string>"));
            EXPECT_EQ(readBytes(remotePreset), before);
            expectPresetsUntouched({"Berg"});
            break;
        case Site::AllPresetsDeleted:
            EXPECT_TRUE(goneByNow(remoteFile("Alps")) && goneByNow(remoteFile("Berg")))
                << "the presets were not deleted";
            EXPECT_EQ(readBytes(remotePreset), before);
            break;
        case Site::StatusFileThroughALink:
        case Site::PreferencesFolderAtStart:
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
    {Site::DefaultSetSaved, Volume::Card},
    {Site::DefaultSetSaved, Volume::Sshfs},
    {Site::FactoryReset, Volume::Card},
    {Site::FactoryReset, Volume::Sshfs},
    {Site::PresetSavedAs, Volume::Card},
    {Site::PresetSavedAs, Volume::Sshfs},
    {Site::PresetsListedAsThePresetWindowOpens, Volume::Card},
    {Site::PresetsListedAsThePresetWindowOpens, Volume::Sshfs},
    {Site::PresetLoadedFromTheList, Volume::Card},
    {Site::PresetLoadedFromTheList, Volume::Sshfs},
    {Site::PresetDeleted, Volume::Card},
    {Site::PresetDeleted, Volume::Sshfs},
    {Site::PresetRenamed, Volume::Card},
    {Site::PresetRenamed, Volume::Sshfs},
    {Site::AllPresetsDeleted, Volume::Card},
    {Site::AllPresetsDeleted, Volume::Sshfs},
    {Site::PreferencesFolderAtStart, Volume::Card},
    {Site::PreferencesFolderAtStart, Volume::Sshfs},
    {Site::NameListShownAsTheSettingsOpen, Volume::Card},
    {Site::NameListShownAsTheSettingsOpen, Volume::Sshfs},
    {Site::TargetFolderShownAsTheSettingsOpen, Volume::Card},
    {Site::TargetFolderShownAsTheSettingsOpen, Volume::Sshfs},
    {Site::RenamedShownInTheFileManager, Volume::Card},
    {Site::RenamedShownInTheFileManager, Volume::Sshfs},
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

// Each case but those whose call leaves nothing to see once it is back.
std::vector<Case> casesThatGoOn() {
    std::vector<Case> cases;
    for (const Case& c : EveryCase)
        if (c.site != Site::PresetThroughALink && c.site != Site::PresetsListedAsTheSettingsClose &&
            c.site != Site::NameListShownAsTheSettingsOpen &&
            c.site != Site::TargetFolderShownAsTheSettingsOpen &&
            c.site != Site::RenamedShownInTheFileManager)
            cases.push_back(c);
    return cases;
}

} // namespace

// Once the volume answers again the work that waited goes on: the job that
// waited for the name list or the target folder renames or copies the photo
// and the program quits after it; the end steps write the preset's last index
// and the end the status file; a preset is saved, deleted or renamed, the
// Preset Window's list filled and a preset clicked there loaded, nothing else
// in the presets folder touched.
TEST_P(StoppedSettingsGoOn, TheWorkGoesOnOnceTheVolumeDoes) {
    SettingsOnAStoppedVolume run(GetParam());
    if (const QString why = run.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    if (GetParam().site == Site::PreferencesFolder || askedByKeys(GetParam().site)) {
        ASSERT_NO_FATAL_FAILURE(run.expectASecondLaunchAnswered());
        run.daemon->goOn();
    } else {
        ASSERT_NO_FATAL_FAILURE(run.expectASecondLaunchAnsweredAndTheEndOnceTheVolumeGoesOn(
            "the job did not go on to its end"));
    }
    run.expectTheJobDone();
}

INSTANTIATE_TEST_SUITE_P(CallSites, StoppedSettingsGoOn, ::testing::ValuesIn(casesThatGoOn()),
                         caseName);
