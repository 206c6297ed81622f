#include "onscreen.h"
#include "quindleprocess.h"
#include "support/testenv.h"
#include "support/volumes.h"

#include "presets/preferencefiles.h"
#include "presets/presetformat.h"

#include "files/plistfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

// Readable failure messages for the names the tests compare.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Runs the program on the files of a folder, by their names, with extra
// in its environment; true once it has ended, whichever way.
bool runOn(const TempPreferences& prefs, const QString& folder, const QStringList& names,
           QProcess& quindle, const QProcessEnvironment& extra = {}) {
    QTemporaryDir runtime;
    QList<QByteArray> paths;
    for (const QString& name : names)
        paths << (folder + '/' + name).toUtf8();
    return startQuindle(prefs, runtime, folder.toUtf8(), paths, quindle,
                        QStringLiteral("offscreen"), extra) &&
           endsByItself(quindle);
}

QProcessEnvironment killedAt(const QString& point) {
    QProcessEnvironment env;
    env.insert("QUINDLE_KILL_AT", point);
    return env;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QStringList notesIn(const TempPreferences& prefs) {
    return QDir(prefs.path()).entryList({".quindle-notes-*"}, QDir::Files | QDir::Hidden);
}

// The start after a killed run of the photos "P" and "V" puts right what it
// left: they get the names the first run would have given them, and no note
// stays.
void expectTheNextStartPutsItRight(const TempPreferences& prefs, const QString& folder,
                                   const QStringList& photos) {
    QProcess quindle;
    ASSERT_TRUE(runOn(prefs, folder, photos, quindle)) << "Quindle did not quit";
    EXPECT_EQ(quindle.exitCode(), 0);
    EXPECT_EQ(entriesOf(folder), QStringList({"holiday_01.JPG", "holiday_02.JPG"}));
    EXPECT_EQ(readBytes(folder + "/holiday_01.JPG"), "P");
    EXPECT_EQ(readBytes(folder + "/holiday_02.JPG"), "V");
    EXPECT_EQ(notesIn(prefs), QStringList());
}

} // namespace

// In an append-only folder (chattr +a) every rename is refused, while new
// files may still be made there: each row fails, and the folder keeps its
// files and gains no empty file under a new name.
TEST(QuindleOnOtherVolumes, AnAppendOnlyFolderGetsNoEmptyFilesUnderTheNewNames) {
    TempPreferences prefs;
    writeQuittingPreset();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QStringList names = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
    volumes::AppendOnlyFolder folder;
    const QString why = folder.make(work.path(), "ao", [&](const QString& path) {
        for (const QString& name : names)
            if (!writeBytes(path + '/' + name, name.toUtf8()))
                return false;
        return true;
    });
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    QProcess quindle;
    ASSERT_TRUE(runOn(prefs, folder.path(), names, quindle)) << "Quindle did not quit";
    EXPECT_EQ(quindle.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(entriesOf(folder.path()), names);
    EXPECT_EQ(notesIn(prefs), QStringList());
}

namespace {

// The files lie on an exFAT card mounted through FUSE, which renames only
// by replacing: each new name is reserved by an empty placeholder first.
class QuindleOnACard : public ::testing::Test {
protected:
    TempPreferences prefs;
    QTemporaryDir work;
    QString card;
    volumes::LoopVolume volume;

    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        card = work.filePath("card");
        ASSERT_TRUE(QDir().mkdir(card));
        if (const QString why = volume.mountExfat(card); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        writeQuittingPreset();
    }
};

} // namespace

// A kill -9 between the placeholder and the rename over it leaves an empty
// file under the new name, noted as made or, at its very making, only as
// about to be made; the card may be taken out and put back meanwhile, and
// its driver then gives the file another number. The next start removes it
// before it takes in any file, so that it neither takes the empty file into
// the batch nor finds the name taken: the photos get the names the first
// run would have given them.
TEST_F(QuindleOnACard, APlaceholderThatAKillLeftIsGoneAtTheNextStart) {
    struct Case {
        const char* what;
        const char* killedAt;
        bool mountedAgain;
    } const cases[] = {
        {"noted as made", "placeholder", false},
        {"as it was made", "placeholder-made", false},
        {"noted as made, the card mounted again", "placeholder", true},
        {"as it was made, the card mounted again", "placeholder-made", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : entriesOf(card))
            ASSERT_TRUE(QFile::remove(card + '/' + name));
        ASSERT_TRUE(writeBytes(card + "/photo.JPG", "P") && writeBytes(card + "/view.JPG", "V"));
        const QStringList photos = {"photo.JPG", "view.JPG"};
        QProcess killed;
        ASSERT_TRUE(runOn(prefs, card, photos, killed, killedAt(c.killedAt)));
        ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
        ASSERT_EQ(entriesOf(card), QStringList({"holiday_01.JPG", "photo.JPG", "view.JPG"}));
        EXPECT_EQ(readBytes(card + "/holiday_01.JPG"), "");
        EXPECT_EQ(notesIn(prefs).size(), 1);
        if (c.mountedAgain) {
            ASSERT_EQ(volume.mountExfatAgain(), QString());
        }

        ASSERT_NO_FATAL_FAILURE(expectTheNextStartPutsItRight(prefs, card, photos));
    }
}

// A kill -9 in the middle of a change of letter case leaves the file under
// a hidden name of ours, its own name free. The next start puts it back
// under its own name, through a placeholder of its own as the card needs,
// before it takes in the file it was started with; the job then renames it.
TEST_F(QuindleOnACard, AFileThatAKillLeftSetAsideIsBackAtTheNextStart) {
    ASSERT_TRUE(writeBytes(card + "/HOLIDAY_01.txt", "H"));
    QProcess killed;
    ASSERT_TRUE(runOn(prefs, card, {"HOLIDAY_01.txt"}, killed, killedAt("set-aside")));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    const QStringList left = entriesOf(card);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().startsWith(".quindle-kept-")) << left.first().toStdString();

    QProcess quindle;
    ASSERT_TRUE(runOn(prefs, card, {"HOLIDAY_01.txt"}, quindle)) << "Quindle did not quit";
    EXPECT_EQ(quindle.exitCode(), 0);
    EXPECT_EQ(entriesOf(card), QStringList({"holiday_01.txt"}));
    EXPECT_EQ(readBytes(card + "/holiday_01.txt"), "H");
    EXPECT_EQ(notesIn(prefs), QStringList());
}

// A kill -9 in the middle of a change of letter case, once the photo is set
// aside and the placeholder of its new name made, leaves the photo hidden
// and an empty file holding its name, noted only in that user's
// Preferences. The next job in that folder, run by someone with Preferences
// of their own (another user, the card in another computer), puts the photo
// back under its own name, whole.
TEST_F(QuindleOnACard, AFileThatAKillLeftSetAsideIsBackForWhoeverRunsTheNextJobThere) {
    ASSERT_TRUE(writeBytes(card + "/HOLIDAY_01.txt", "photo"));
    QProcess killed;
    ASSERT_TRUE(runOn(prefs, card, {"HOLIDAY_01.txt"}, killed, killedAt("placeholder@2")));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    QStringList left = entriesOf(card);
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
    EXPECT_TRUE(left.first().startsWith(".quindle-kept-")) << left.first().toStdString();
    EXPECT_EQ(left.last(), "holiday_01.txt");
    EXPECT_EQ(readBytes(card + "/holiday_01.txt"), "");

    ASSERT_TRUE(writeBytes(card + "/view.txt", "V"));
    const TempPreferences another;
    writeCurrentPreset(quittingHolidayPreset({{"NamePrefix", "view_"}}));
    QProcess quindle;
    ASSERT_TRUE(runOn(another, card, {"view.txt"}, quindle)) << "Quindle did not quit";
    EXPECT_EQ(quindle.exitCode(), 0);
    EXPECT_EQ(entriesOf(card), QStringList({"HOLIDAY_01.txt", "view_01.txt"}));
    EXPECT_EQ(readBytes(card + "/HOLIDAY_01.txt"), "photo");
    EXPECT_EQ(readBytes(card + "/view_01.txt"), "V");
    EXPECT_EQ(notesIn(another), QStringList());
}

// a.txt and x.txt are taken in, given one by one or by their folder, and
// x.txt is deleted; a name list gives a.txt the name "X" and x.txt the name
// "y". The card takes x.txt for X.txt, a.txt's new name, yet the row of
// x.txt never renames that file: the row fails, and Undo gives a.txt back.
// It used to rename the file on to y.txt.
TEST_F(QuindleOnACard, AGoneRowNeverRenamesTheFileGivenItsNameInAnotherCase) {
    const QString list = work.filePath("names.txt");
    ASSERT_TRUE(writeBytes(list, "X,y"));
    // The presets menu's first two rows; the second gives the names.
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile("Another"), factoryPresetPairs()));
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile("Card Names"),
                               withChanges(factoryPresetPairs(), {{"RenameMenuIDX", "24"},
                                                                  {"ImportFileListPath_", list}})));
    for (const bool givenTheFolder : {false, true}) {
        SCOPED_TRACE(givenTheFolder ? "the folder given" : "the files given");
        // A folder of its own: the volume's driver may still know the names
        // of another for a moment.
        const QString folder = card + (givenTheFolder ? "/walked" : "/given");
        ASSERT_TRUE(QDir().mkdir(folder));
        // No preset loads at the start, so the files wait for Rename.
        ASSERT_TRUE(writeBytes(PreferenceFiles::statusFile().path(), "no plist"));
        TwoFilesOnScreen run;
        run.folder = folder;
        run.second = QStringLiteral("x.txt");
        run.givenTheFolder = givenTheFolder;
        ASSERT_TRUE(run.start(prefs));
        RemoteScreen& screen = run.screen;
        const QPoint window = contentOrigin(screen);
        ASSERT_FALSE(window.isNull());
        // The Undo button, as it looks while nothing can be undone.
        const QRect undoButton(window + QPoint(496, 178), QSize(90, 18));
        const QImage noUndo = screen.grab(QDeadlineTimer(60000)).copy(undoButton);
        // Deleted by way of another name, so that no entry the kernel may
        // keep of x.txt as missing answers the job's look in the card's stead.
        ASSERT_TRUE(QFile::rename(folder + "/x.txt", folder + "/deleted"));
        ASSERT_TRUE(QFile::remove(folder + "/deleted"));
        chooseSecondPresetAndRename(screen, window);

        // Undo is offered once the job has ended.
        const QDeadlineTimer deadline(60000);
        bool offered = false;
        while (!offered && !deadline.hasExpired()) {
            const QImage shot = screen.grab(deadline);
            ASSERT_FALSE(shot.isNull());
            offered = shot.copy(undoButton) != noUndo;
        }
        ASSERT_TRUE(offered) << "Undo was never offered";
        EXPECT_EQ(entriesOf(folder), QStringList({"X.txt"}));
        screen.chord(RemoteScreen::ControlLeft, 'z');
        while (entriesOf(folder).contains("X.txt") && !deadline.hasExpired())
            ASSERT_TRUE(screen.sync(deadline));
        EXPECT_EQ(entriesOf(folder), QStringList({"a.txt"}));
        EXPECT_EQ(readBytes(folder + "/a.txt"), "a");
        screen.chord(RemoteScreen::ControlLeft, 'q');
        ASSERT_TRUE(endsByItself(run.quindle)) << "Ctrl+Q did not quit";
    }
}

namespace {

// A folder of this machine mounted through sshfs, and the Preferences of
// the quitting holiday preset.
class QuindleOnSshfs : public ::testing::Test {
protected:
    TempPreferences prefs;
    QTemporaryDir work;
    QString remote;
    QString mounted;
    volumes::SshfsVolume volume;

    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        writeQuittingPreset();
        remote = work.filePath("remote");
        mounted = work.filePath("sshfs");
        ASSERT_TRUE(QDir().mkdir(remote) && QDir().mkdir(mounted));
        if (const QString why = volume.mount(remote, mounted); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
};

} // namespace

// The files lie on sshfs, which renames only by replacing but makes hard
// links: a rename is a link under the new name and the removal of the old
// one. A kill -9 between the two leaves the photo under both names; the next
// start removes the name the killed run added, before it takes in any file,
// and the photos get the names the first run would have given them.
TEST_F(QuindleOnSshfs, AFileThatAKillLeftUnderTwoNamesHasOneAtTheNextStart) {
    ASSERT_TRUE(writeBytes(mounted + "/photo.JPG", "P") && writeBytes(mounted + "/view.JPG", "V"));
    const QStringList photos = {"photo.JPG", "view.JPG"};

    QProcess killed;
    ASSERT_TRUE(runOn(prefs, mounted, photos, killed, killedAt("linked")));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(entriesOf(mounted), QStringList({"holiday_01.JPG", "photo.JPG", "view.JPG"}));
    EXPECT_EQ(readBytes(mounted + "/holiday_01.JPG"), "P");
    EXPECT_EQ(notesIn(prefs).size(), 1);

    ASSERT_NO_FATAL_FAILURE(expectTheNextStartPutsItRight(prefs, mounted, photos));
}

namespace {

// A video of 2 GiB on the sshfs volume, written on the machine's own side
// as a hole, which costs no time; and a photo beside it.
void layVideoAndPhoto(const QString& remote, const QString& mounted, qint64 size) {
    QFile video(remote + "/video.MOV");
    ASSERT_TRUE(video.open(QIODevice::WriteOnly) && video.resize(size));
    ASSERT_TRUE(writeBytes(mounted + "/view.JPG", "V"));
}

// A launch that hands the files over to the running Quindle ends within
// 2 s.
void expectASecondLaunchHeard(const TempPreferences& prefs, const QTemporaryDir& runtime,
                              const QString& folder, const QList<QByteArray>& files) {
    QProcess second;
    const QDeadlineTimer answered(2000);
    ASSERT_TRUE(startQuindle(prefs, runtime, folder.toUtf8(), files, second));
    const bool heard = second.waitForFinished(int(std::max<qint64>(answered.remainingTime(), 1)));
    EXPECT_TRUE(heard) << "a second launch was not answered within 2 s";
    ASSERT_TRUE(heard || endsByItself(second));
    EXPECT_EQ(second.exitCode(), 0) << "the files were handed over";
}

void expectASignalEndsItSoon(QProcess& quindle) {
    ASSERT_EQ(::kill(pid_t(quindle.processId()), SIGTERM), 0);
    const bool ended = quindle.waitForFinished(2000);
    EXPECT_TRUE(ended) << "SIGTERM did not end it within 2 s";
    ASSERT_TRUE(ended || endsByItself(quindle));
}

} // namespace

// The same kill leaves a video of 2 GiB under both names. Only its bytes
// tell sshfs's two names for one file, and reading them takes long on a
// network volume: meanwhile the next start shows its window, hears a second
// launch and ends on a signal, each within two seconds, and both names and
// the note stay for the start after it. The comparison used to run before
// the window opened, deaf to all three for a minute.
TEST_F(QuindleOnSshfs, ABigFileLeftUnderTwoNamesHoldsNothingUpAtTheNextStart) {
    constexpr qint64 Size = qint64(2) << 30;
    ASSERT_NO_FATAL_FAILURE(layVideoAndPhoto(remote, mounted, Size));
    QProcess killed;
    ASSERT_TRUE(runOn(prefs, mounted, {"video.MOV", "view.JPG"}, killed, killedAt("linked")));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    const QStringList left = {"holiday_01.MOV", "video.MOV", "view.JPG"};
    ASSERT_EQ(entriesOf(mounted), left);

    QTemporaryDir runtime;
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    QProcess quindle;
    const QDeadlineTimer shown(2000);
    ASSERT_TRUE(startQuindle(prefs, runtime, mounted.toUtf8(), {}, quindle,
                             QStringLiteral("vnc:size=800x600:port=%1").arg(port)));
    RemoteScreen screen;
    QPoint window;
    if (screen.connect(port, shown))
        while (window.isNull() && !shown.hasExpired())
            window = contentOrigin(screen, shown);
    EXPECT_FALSE(window.isNull()) << "no window within 2 s of the start";
    ASSERT_NO_FATAL_FAILURE(expectASecondLaunchHeard(prefs, runtime, mounted, {"view.JPG"}));
    ASSERT_NO_FATAL_FAILURE(expectASignalEndsItSoon(quindle));
    // The photo handed over waited for the repair, and was not renamed.
    EXPECT_EQ(entriesOf(mounted), left);
    EXPECT_EQ(QFileInfo(mounted + "/video.MOV").size(), Size);
    EXPECT_EQ(notesIn(prefs).size(), 1) << "the note stays for the next start";
}

// A Quindle that runs already when another is killed so puts it right with
// its next job in that folder, which first compares the two names' bytes:
// meanwhile it hears a second launch and ends on a signal, each within two
// seconds, the photo of the job and the note left for later. The job used
// to compare them whole before anything else, deaf to both.
TEST_F(QuindleOnSshfs, AJobWhereABigFileWasLeftUnderTwoNamesHoldsNothingUp) {
    constexpr qint64 Size = qint64(2) << 30;
    ASSERT_NO_FATAL_FAILURE(layVideoAndPhoto(remote, mounted, Size));
    QTemporaryDir runtime;
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    QProcess quindle;
    ASSERT_TRUE(startQuindle(prefs, runtime, mounted.toUtf8(), {}, quindle,
                             QStringLiteral("vnc:size=800x600:port=%1").arg(port)));
    RemoteScreen screen;
    ASSERT_TRUE(screen.connect(port, QDeadlineTimer(60000)));
    const QPoint window = contentOrigin(screen);
    ASSERT_FALSE(window.isNull());
    QProcess killed;
    ASSERT_TRUE(runOn(prefs, mounted, {"video.MOV", "view.JPG"}, killed, killedAt("linked")));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    const QStringList left = {"holiday_01.MOV", "video.MOV", "view.JPG"};
    ASSERT_EQ(entriesOf(mounted), left);

    // The photo is taken in, and Rename starts a job in its folder, which
    // finds the note there.
    ASSERT_NO_FATAL_FAILURE(expectASecondLaunchHeard(prefs, runtime, mounted, {"view.JPG"}));
    ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
    screen.click(window + QPoint(396 + 45, 185 + 10));
    ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
    ASSERT_NO_FATAL_FAILURE(expectASecondLaunchHeard(prefs, runtime, mounted, {}));
    ASSERT_NO_FATAL_FAILURE(expectASignalEndsItSoon(quindle));
    EXPECT_EQ(entriesOf(mounted), left);
    EXPECT_EQ(notesIn(prefs).size(), 1) << "the note stays for the next start or job";
}
