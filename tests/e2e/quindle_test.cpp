#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/rawfiles.h"
#include "support/remotescreen.h"
#include "support/testenv.h"

#include "presets/preferencefiles.h"
#include "presets/presetformat.h"

#include "framework/core/plist.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>
#include <vector>

namespace {

// A preset that renames by index with the prefix "holiday_" and quits after
// the job.
fw::PlistPairs quittingHolidayPreset() {
    fw::PlistPairs preset = factoryPresetPairs();
    for (auto& [key, value] : preset) {
        if (key == "QuitAfterJob")
            value = "True";
        else if (key == "NamePrefix")
            value = "holiday_";
    }
    return preset;
}

// A Preferences folder whose current preset is the quitting holiday one, so
// that the program started with files renames them by itself and ends.
void writeQuittingPreset() {
    ASSERT_TRUE(QDir().mkpath(PreferenceFiles::tempFolder().path()));
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName),
                               quittingHolidayPreset()));
    ASSERT_TRUE(PreferenceFiles::FirstStatus("0", "", ""));
}

// Starts the built program headless and waits for it to end; true when it
// ended by itself.
bool runQuindle(const TempPreferences& prefs, const QByteArray& folder,
                const QList<QByteArray>& arguments, QProcess& quindle) {
    QTemporaryDir runtime;
    return startQuindle(prefs, runtime, folder, arguments, quindle) && endsByItself(quindle);
}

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

// A port nobody listens on now, for the program's remote screen.
quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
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

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(writeBytes(work.filePath("a.txt"), "a"));
    ASSERT_TRUE(writeBytes(work.filePath("b.txt"), "b"));
    const quint16 port = freePort();
    ASSERT_NE(port, 0);

    QTemporaryDir runtime;
    QProcess quindle;
    ASSERT_TRUE(startQuindle(prefs, runtime, work.path().toUtf8(), {"a.txt", "b.txt"}, quindle,
                             QStringLiteral("vnc:size=800x600:port=%1").arg(port)));
    RemoteScreen screen;
    ASSERT_TRUE(screen.connect(port, QDeadlineTimer(60000)));
    // The start-up timer is the program's own and fires 1.8 seconds after the
    // window was made, which is before the event loop first answers: the
    // files are looked at once it has surely fired, as a user would find them.
    ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
    QThread::msleep(2500);
    ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
    ASSERT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"a.txt", "b.txt"}))
        << "renamed by themselves";
    EXPECT_EQ(quindle.state(), QProcess::Running);

    // The presets menu at 11, 187 and Rename at 396, 185 in the window's
    // content: its lowest 220 rows, under the menu bar that stands at 100, 100.
    const QImage shot = screen.grab(QDeadlineTimer(60000));
    ASSERT_FALSE(shot.isNull());
    int bottom = 100;
    while (bottom < shot.height() && (shot.pixel(102, bottom) & RGB_MASK) != 0)
        ++bottom;
    const QPoint window(100, bottom - 220);
    screen.click(window + QPoint(11 + 45, 187 + 9));
    ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
    screen.press(RemoteScreen::Down);
    screen.press(RemoteScreen::Return);
    ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
    screen.click(window + QPoint(396 + 45, 185 + 10));

    // The files were still listed: the job renames them and quits.
    ASSERT_TRUE(endsByItself(quindle)) << "Quindle did not quit after the job";
    EXPECT_EQ(quindle.exitCode(), 0);
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"holiday_01.txt", "holiday_02.txt"}));
    EXPECT_EQ(readBytes(work.filePath("holiday_01.txt")), "a");
    EXPECT_EQ(readBytes(PreferenceFiles::presetFile("Broken").path()), "")
        << "the broken preset is left as it is";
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

} // namespace
