#include "fakedclock.h"
#include "onscreen.h"
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/deeptrees.h"
#include "support/helperprograms.h"
#include "support/rawfiles.h"
#include "support/remotescreen.h"
#include "support/testenv.h"

#include "presets/preferencefiles.h"
#include "presets/presetformat.h"

#include "files/plistfile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

namespace {

TEST(Quindle, RenamesTheFilesItIsStartedWithAndQuitsAfterTheJob) {
    TempPreferences prefs;
    writeQuittingPreset();

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QStringList names{"beach.jpg", "alps.jpg", "notes"};
    QList<QByteArray> paths;
    for (const QString& name : names) {
        paths << work.filePath(name).toUtf8();
        ASSERT_TRUE(writeBytes(work.filePath(name), name.toUtf8()));
    }

    QProcess quindle;
    ASSERT_TRUE(runQuindle(prefs, QDir::tempPath().toUtf8(), paths, quindle))
        << "Quindle did not quit after the job";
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

// Started with files while its remembered preset cannot be loaded (its file
// is empty), the program leaves the files as they are: its start-up timer
// presses nothing, where it used to rename a.txt to 0.txt by empty rules. The
// user then chooses a preset and presses Rename, and the files, still
// listed, are renamed by it.
TEST(Quindle, FilesItIsStartedWithWaitForAPresetWhenNoneCouldBeLoaded) {
    TempPreferences prefs;
    ASSERT_TRUE(QDir().mkpath(PreferenceFiles::tempFolder().path()));
    ASSERT_TRUE(writeBytes(PreferenceFiles::presetFile("Broken").path(), ""));
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile("Holiday"), quittingHolidayPreset()));
    // The menu holds Broken and Holiday; the window stands at 100, 100.
    ASSERT_TRUE(PreferenceFiles::FirstStatus("0", "100", "100"));

    MovableClock clock;
    if (const QString why = clock.missing(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    TwoFilesOnScreen run;
    run.environment = clock.environment();
    ASSERT_TRUE(run.start(prefs));
    QTemporaryDir& work = run.work;
    QProcess& quindle = run.quindle;
    RemoteScreen& screen = run.screen;
    const QPoint window = contentOrigin(screen);
    ASSERT_FALSE(window.isNull());
    // The start-up timer is the program's own and fires 1.8 seconds after
    // the window, now on the screen, was made. The program's clock is moved
    // a minute on: once its event loop has answered, the timer has fired,
    // and the files are looked at as a user would find them by then.
    ASSERT_TRUE(clock.moveOn(60));
    ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
    ASSERT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"a.txt", "b.txt"}))
        << "renamed by themselves";
    EXPECT_EQ(quindle.state(), QProcess::Running);

    chooseSecondPresetAndRename(screen, window);

    // The files were still listed: the job renames them and quits.
    run.expectRenamedByTheQuittingPreset();
    EXPECT_EQ(readBytes(PreferenceFiles::presetFile("Broken").path()), "")
        << "the broken preset is left as it is";
}

// Started with files while its status file is no XML, the program loads no
// preset, and Rename pressed by the user then renames nothing, where it used
// to rename a.txt to 0.txt by empty rules. Once the user chooses a preset,
// Rename renames the files, still listed, by it.
TEST(Quindle, RenameByHandWaitsForAPresetWhenNoneCouldBeLoaded) {
    TempPreferences prefs;
    ASSERT_TRUE(QDir().mkpath(PreferenceFiles::tempFolder().path()));
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile("Another"), factoryPresetPairs()));
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile("Holiday"), quittingHolidayPreset()));
    ASSERT_TRUE(writeBytes(PreferenceFiles::statusFile().path(), "no plist"));

    TwoFilesOnScreen run;
    ASSERT_TRUE(run.start(prefs));
    RemoteScreen& screen = run.screen;
    const QPoint window = contentOrigin(screen);
    ASSERT_FALSE(window.isNull());
    screen.click(window + QPoint(396 + 45, 185 + 10));
    ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
    chooseSecondPresetAndRename(screen, window);

    // Had the first Rename renamed the files, nothing would be left for the
    // second, and the program would not quit.
    run.expectRenamedByTheQuittingPreset();
}

// A row is the file the program was given, never one that an earlier row
// placed under its name: holiday_01.txt, deleted after it was listed, has its
// name taken by a.txt's row, and its own row then fails, where it used to
// rename a.txt's file a second time, to holiday_02.txt. The program, which
// quits after the job, ends with status 2: a row failed.
TEST(Quindle, ARowWhoseFileIsGoneNeverRenamesTheFileAnEarlierRowPlacedThere) {
    TempPreferences prefs;
    ASSERT_TRUE(QDir().mkpath(PreferenceFiles::tempFolder().path()));
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile("Another"), factoryPresetPairs()));
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile("Holiday"), quittingHolidayPreset()));
    ASSERT_TRUE(writeBytes(PreferenceFiles::statusFile().path(), "no plist"));

    TwoFilesOnScreen run;
    run.second = QStringLiteral("holiday_01.txt");
    ASSERT_TRUE(run.start(prefs));
    RemoteScreen& screen = run.screen;
    const QPoint window = contentOrigin(screen);
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(QFile::remove(run.work.filePath(run.second)));
    chooseSecondPresetAndRename(screen, window);

    ASSERT_TRUE(endsByItself(run.quindle)) << "Quindle did not quit after the job";
    EXPECT_EQ(run.quindle.exitCode(), 2);
    EXPECT_EQ(QDir(run.work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"holiday_01.txt"}));
    EXPECT_EQ(readBytes(run.work.filePath("holiday_01.txt")), "a");
}

// A preset of that name that renames by index with its own prefix ("zeta_"
// for Zeta) and quits after the job.
fw::Result writeNamedQuittingPreset(const QString& name) {
    return fw::writePlist(
        PreferenceFiles::presetFile(name),
        keyTableFactoryPairs(
            {{"NamePrefix", name.section(u' ', 0, 0).toLower() + u'_'}, {"QuitAfterJob", "True"}}));
}

// The window's content on the screen, once the window is there.
QPoint shownContent(RemoteScreen& screen) {
    const QDeadlineTimer deadline(60000);
    QPoint window;
    while (window.isNull() && !deadline.hasExpired())
        window = contentOrigin(screen);
    return window;
}

// The next start selects the preset selected when the program quit, though
// preset files were added or deleted by hand while it ran: the status file
// gets that preset's row in the presets folder as it is at the quit. It used
// to get the row the preset had when the menu was last filled, so a preset
// added before it made the next start rename at once by another preset's
// rules, and one deleted before it made the next start select nothing. A
// preset whose own file was deleted has no row, and the next start selects
// none rather than another.
TEST(Quindle, TheNextStartSelectsThePresetSelectedAtTheQuit) {
    const struct {
        const char* what;
        const char* added;
        const char* deleted;
        const char* row;
        bool zetaAtTheNextStart;
    } cases[] = {
        {"a preset added before it", "Beta", nullptr, "3", true},
        {"a preset deleted before it", nullptr, "Alpha", "1", true},
        {"the selected preset deleted", nullptr, "Zeta", "-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempPreferences prefs;
        ASSERT_TRUE(QDir().mkpath(PreferenceFiles::tempFolder().path()));
        for (const char* name : {"Alpha", "Default Set", "Zeta"})
            ASSERT_TRUE(writeNamedQuittingPreset(name));
        // Zeta, the third row, is selected; the window stands at 100, 100.
        ASSERT_TRUE(PreferenceFiles::FirstStatus("2", "100", "100"));

        QTemporaryDir work;
        QTemporaryDir runtime;
        QProcess quindle;
        RemoteScreen screen;
        const quint16 port = freePort();
        ASSERT_TRUE(work.isValid() && port != 0);
        ASSERT_TRUE(startQuindle(prefs, runtime, work.path().toUtf8(), {}, quindle,
                                 QStringLiteral("vnc:size=800x600:port=%1").arg(port)));
        ASSERT_TRUE(screen.connect(port, QDeadlineTimer(60000)));
        ASSERT_FALSE(shownContent(screen).isNull()) << "the window was never shown";

        // By hand, or by a sync tool, while the program runs.
        if (c.added) {
            ASSERT_TRUE(writeNamedQuittingPreset(c.added));
        }
        if (c.deleted) {
            ASSERT_TRUE(QFile::remove(PreferenceFiles::presetFile(c.deleted).path()));
        }
        screen.chord(RemoteScreen::ControlLeft, 'q');
        ASSERT_TRUE(endsByItself(quindle)) << "Ctrl+Q did not quit";
        EXPECT_EQ(quindle.exitCode(), 0);
        EXPECT_EQ(valueOnDisk(PreferenceFiles::statusFile().path(), "PresetStatus").toStdString(),
                  c.row);
        if (!c.zetaAtTheNextStart)
            continue;

        // Started with a file, the program renames it by Zeta's rules and quits.
        ASSERT_TRUE(writeBytes(work.filePath("urlaub.jpg"), "urlaub"));
        QProcess next;
        ASSERT_TRUE(runQuindle(prefs, work.path().toUtf8(), {"urlaub.jpg"}, next))
            << "the file was not renamed by a quitting preset";
        EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(),
                  "zeta_01.jpg");
    }
}

// A preset of that rename mode that quits after the job, the current one.
void writeQuittingModePreset(const char* mode) {
    writeCurrentPreset(keyTableFactoryPairs({{"RenameMenuIDX", mode}, {"QuitAfterJob", "True"}}));
}

// Upper and lower case keep each byte of a name that is not UTF-8, whatever
// the language the program runs in: two Latin-1 names that differ in one
// such byte stay two names, where the case modes used to write a replacement
// mark over it (and the second row then found its new name taken). An "i"
// goes up to "I" in Turkish too, as in every other language.
TEST(Quindle, TheCaseModesKeepTheBytesOfNamesInEveryLanguage) {
    const struct {
        const char* mode;
        RawTree before;
        RawTree after;
    } modes[] = {
        {"13",
         {{"na\xefve.txt", "1"}, {"caf\xe8.txt", "2"}, {"caf\xe9.txt", "3"}, {"istanbul.txt", "4"}},
         {{"NA\xefVE.txt", "1"},
          {"CAF\xe8.txt", "2"},
          {"CAF\xe9.txt", "3"},
          {"ISTANBUL.txt", "4"}}},
        {"12",
         {{"OL\xc9 OL\xc9.txt", "1"}, {"IZMIR.txt", "2"}},
         {{"ol\xc9 ol\xc9.txt", "1"}, {"izmir.txt", "2"}}},
    };
    for (const char* language : {"C", "C.UTF-8", "tr_TR.UTF-8"}) {
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(language) + ", mode " + m.mode);
            TempPreferences prefs;
            writeQuittingModePreset(m.mode);
            QTemporaryDir work;
            ASSERT_TRUE(work.isValid());
            const QByteArray root = work.path().toUtf8();
            const RawFolderCleaner cleaner(root);
            ASSERT_TRUE(layRawTree(root, m.before));
            QList<QByteArray> names;
            for (const auto& [name, content] : m.before)
                names << name;

            QProcessEnvironment env;
            env.insert("LANG", language);
            env.insert("LC_ALL", language);
            QTemporaryDir runtime;
            QProcess quindle;
            ASSERT_TRUE(startQuindle(prefs, runtime, root, names, quindle,
                                     QStringLiteral("offscreen"), env));
            ASSERT_TRUE(endsByItself(quindle)) << "Quindle did not quit after the job";
            EXPECT_EQ(quindle.exitCode(), 0);
            EXPECT_EQ(rawTreeOf(root), m.after);
        }
    }
}

// Given a folder with the subfolder option, under the limit of 256 open
// files of `prlimit --nofile=256`, the program renames every file of a tree
// 400 levels deep whose every level has a folder waiting beside the one the
// walk goes down. The walk used to keep a folder open for each such level,
// ran out of files to open and left 456 of the 1,201 files out without a
// word, and the job then ended as if all were done.
TEST(Quindle, ATreeDeeperThanTheLimitOfOpenFilesIsRenamedWhole) {
    constexpr int Depth = 400;
    TempPreferences prefs;
    writeCurrentPreset(quittingHolidayPreset({{"SubFolder", "True"}}));
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString comb = work.filePath("comb");
    ASSERT_TRUE(layComb(comb, Depth));

    QTemporaryDir runtime;
    QProcess quindle;
    ASSERT_TRUE(startQuindle(prefs, runtime, work.path().toUtf8(), {comb.toUtf8()}, quindle,
                             QStringLiteral("offscreen"), {}, 256));
    ASSERT_TRUE(endsByItself(quindle)) << "Quindle did not quit after the job";
    EXPECT_EQ(quindle.exitCode(), 0);
    int renamed = 0;
    int left = 0;
    QDirIterator files(comb, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file = files.nextFileInfo();
        if (file.fileName().startsWith("holiday_"))
            ++renamed;
        else
            ++left;
    }
    EXPECT_EQ(renamed, 3 * Depth + 1);
    EXPECT_EQ(left, 0);
}

// Every argument names a document, as its bytes, relative to the folder the
// program was started in.
struct StartCase {
    const char* what;
    RawTree before;
    QList<QByteArray> arguments;
    RawTree after;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.what;
}

class QuindleStartedWith : public ::testing::TestWithParam<StartCase> {};

TEST_P(QuindleStartedWith, RenamesExactlyTheDocumentsNamed) {
    const StartCase& c = GetParam();
    TempPreferences prefs;
    writeQuittingPreset();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QByteArray root = work.path().toUtf8();
    const RawFolderCleaner cleaner(root);
    ASSERT_TRUE(layRawTree(root, c.before)) << c.what;

    QProcess quindle;
    ASSERT_TRUE(runQuindle(prefs, root, c.arguments, quindle))
        << c.what << ": Quindle did not quit after the job";
    EXPECT_EQ(quindle.exitStatus(), QProcess::NormalExit) << c.what;
    EXPECT_EQ(quindle.exitCode(), 0) << c.what;
    const RawTree after = rawTreeOf(root);
    EXPECT_EQ(after, c.after) << c.what;
}

const StartCase StartCases[] = {
    {"arguments that look like Qt's own options",
     {{"-platform", "-platform"}, {"-style", "-style"}, {"-reverse", "-reverse"}, {"--", "--"}},
     {"-platform", "-style", "-reverse", "--"},
     {{"holiday_01", "--"},
      {"holiday_02", "-platform"},
      {"holiday_03", "-reverse"},
      {"holiday_04", "-style"}}},
    {"a name that is not UTF-8 beside the name it would turn into as text",
     {{"\xff.txt", "the named one"}, {"\xef\xbf\xbd.txt", "its look-alike"}},
     {"\xff.txt"},
     {{"holiday_01.txt", "the named one"}, {"\xef\xbf\xbd.txt", "its look-alike"}}},
    {"a folder of such a name beside its look-alike",
     {{"\xff", "<dir>"},
      {"\xff/a.txt", "in the named folder"},
      {"\xef\xbf\xbd", "<dir>"},
      {"\xef\xbf\xbd/b.txt", "in the look-alike"}},
     {"\xff"},
     {{"\xff", "<dir>"},
      {"\xff/holiday_01.txt", "in the named folder"},
      {"\xef\xbf\xbd", "<dir>"},
      {"\xef\xbf\xbd/b.txt", "in the look-alike"}}},
    {"a Latin-1 name and a UTF-8 one, relative to the working folder",
     {{"caf\xe9.jpg", "latin-1"}, {"\xc3\xa9t\xc3\xa9.jpg", "utf-8"}},
     {"./caf\xe9.jpg", "\xc3\xa9t\xc3\xa9.jpg"},
     {{"holiday_01.jpg", "latin-1"}, {"holiday_02.jpg", "utf-8"}}},
    // S/link leads to O/sub: for the kernel, S/link/.. is O, never S.
    {"a link then '..' names the file beside the folder the link leads to",
     {{"O", "<dir>"},
      {"O/a.txt", "in O"},
      {"O/sub", "<dir>"},
      {"S", "<dir>"},
      {"S/a.txt", "in S"},
      {"S/link", "<link>../O/sub"}},
     {"S/link/../a.txt"},
     {{"O", "<dir>"},
      {"O/holiday_01.txt", "in O"},
      {"O/sub", "<dir>"},
      {"S", "<dir>"},
      {"S/a.txt", "in S"},
      {"S/link", "<link>"}}},
    {"'.' steps and double slashes around the link",
     {{"O", "<dir>"},
      {"O/a.txt", "in O"},
      {"O/sub", "<dir>"},
      {"S", "<dir>"},
      {"S/a.txt", "in S"},
      {"S/link", "<link>../O/sub"}},
     {"S/./link//.//..//a.txt"},
     {{"O", "<dir>"},
      {"O/holiday_01.txt", "in O"},
      {"O/sub", "<dir>"},
      {"S", "<dir>"},
      {"S/a.txt", "in S"},
      {"S/link", "<link>"}}},
    {"a link as the last name is renamed as itself, not what it leads to",
     {{"O", "<dir>"},
      {"O/sub", "<dir>"},
      {"O/sub/inside.txt", "in O/sub"},
      {"O/tail", "<link>sub"},
      {"S", "<dir>"},
      {"S/link", "<link>../O/sub"},
      {"S/tail", "in S"}},
     {"S/link/../tail"},
     {{"O", "<dir>"},
      {"O/holiday_01", "<link>"},
      {"O/sub", "<dir>"},
      {"O/sub/inside.txt", "in O/sub"},
      {"S", "<dir>"},
      {"S/link", "<link>"},
      {"S/tail", "in S"}}},
    {"a missing folder before '..' names nothing",
     {{"S", "<dir>"}, {"S/a.txt", "in S"}, {"S/b.txt", "named"}},
     {"S/missing/../a.txt", "S/b.txt"},
     {{"S", "<dir>"}, {"S/a.txt", "in S"}, {"S/holiday_01.txt", "named"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, QuindleStartedWith, ::testing::ValuesIn(StartCases));

// A signal while a message waits for an answer as the program starts (an old
// preset remembered from the last run is converted and said so, before the
// main window shows) ends the program, as that signal ends a process: no one
// is left to answer it.
TEST(Quindle, ASignalEndsItWhileAMessageOfItsStartWaits) {
    TempPreferences prefs;
    ASSERT_TRUE(QDir().mkpath(PreferenceFiles::tempFolder().path()));
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName),
                               factoryPresetPairs()));
    fw::PlistPairs old = factoryPresetPairs();
    old.resize(30);
    const QString oldPreset = PreferenceFiles::presetFile(QStringLiteral("Old")).path();
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile(QStringLiteral("Old")), old));
    ASSERT_TRUE(PreferenceFiles::FirstStatus("1", "340", "170"));

    QTemporaryDir runtime;
    QProcess quindle;
    ASSERT_TRUE(startQuindle(prefs, runtime, QDir::tempPath().toUtf8(), {}, quindle));
    // The conversion rewrites the preset just before it says so.
    QElapsedTimer waited;
    waited.start();
    while (pairsOnDisk(oldPreset).size() == old.size() && waited.elapsed() < 60000) {
    }
    ASSERT_GT(pairsOnDisk(oldPreset).size(), old.size()) << "the old preset was not converted";
    ASSERT_EQ(::kill(pid_t(quindle.processId()), SIGTERM), 0);
    ASSERT_TRUE(endsByItself(quindle)) << "the message held the end back";
    EXPECT_EQ(quindle.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(quindle.exitCode(), SIGTERM);
}

} // namespace
