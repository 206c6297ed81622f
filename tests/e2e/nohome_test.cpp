// The built program started without HOME and XDG_CONFIG_HOME, as a service,
// a cron job or `env -i` starts it, where the root of the file system is
// read-only (a mount namespace of its own): it keeps its Preferences in the
// home the user database gives, and where that gives none, it says so and
// writes nothing.
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/testenv.h"

#include "files/folderitem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A user of no one, whom the user database does not know.
constexpr uid_t Stranger = 60917;

// A program started by this wrapper sees the folders given it over the
// given mount points, and the root read-only; it runs as the given user
// (nothing for this one), with neither HOME nor XDG_CONFIG_HOME set.
QList<QByteArray> inReadOnlyRoot(const QList<std::pair<QString, QString>>& mounts,
                                 const QList<QByteArray>& asUser) {
    QByteArray script;
    for (const auto& [from, to] : mounts)
        script +=
            "mount --bind '" + QFile::encodeName(from) + "' '" + QFile::encodeName(to) + "' && ";
    script += "mount -o remount,bind,ro / && exec \"$@\"";
    return QList<QByteArray>{QStandardPaths::findExecutable("unshare").toUtf8(),
                             "-m",
                             "--propagation",
                             "private",
                             "sh",
                             "-c",
                             script,
                             "sh"} +
           asUser + QList<QByteArray>{"env", "-u", "HOME", "-u", "XDG_CONFIG_HOME"};
}

// Why no program can be started so here; nothing where it can.
QString whyNoReadOnlyRoot() {
    const QString unshare = QStandardPaths::findExecutable("unshare");
    if (unshare.isEmpty())
        return QStringLiteral("needs unshare");
    QProcess probe;
    probe.start(unshare, {"-m", "--propagation", "private", "sh", "-c",
                          "mount -o remount,bind,ro / && ! test -w /"});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        return QStringLiteral("no mount namespace with a read-only root can be made here "
                              "(it needs root)");
    return QString();
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

bool giveToStranger(const QString& folder) {
    bool given = ::lchown(QFile::encodeName(folder).constData(), Stranger, Stranger) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        given =
            ::lchown(QFile::encodeName(it.next()).constData(), Stranger, Stranger) == 0 && given;
    return given;
}

// Started with a file and no HOME, the program takes the Preferences of the
// home the user database gives this user (here a folder of the test's, put
// over that home): its remembered preset renames the file and quits. It
// used to take "/" for the home, try to make "/.config" there, and never
// read the user's own presets.
TEST(Quindle, WithoutHomeItKeepsItsPreferencesInTheUsersHome) {
    if (const QString why = whyNoReadOnlyRoot(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString home = fw::homeInUserDatabase(::getuid());
    if (home.isEmpty() || !QFileInfo(home).isDir())
        GTEST_SKIP() << "the user database gives this user no home folder";
    QTemporaryDir ownHome;
    QTemporaryDir work;
    QTemporaryDir runtime;
    ASSERT_TRUE(ownHome.isValid() && work.isValid() && runtime.isValid());
    const QString preferences = ownHome.filePath(".config");
    ASSERT_TRUE(QDir().mkpath(preferences));
    {
        TempPreferences elsewhere;
        fw::setPreferencesFolderOverride(preferences);
        writeQuittingPreset();
    }
    ASSERT_TRUE(writeBytes(work.filePath("a.txt"), "a"));

    TempPreferences unused;
    QProcess quindle;
    ASSERT_TRUE(startQuindle(
        unused, runtime, work.path().toUtf8(), {"a.txt"}, quindle, QStringLiteral("offscreen"), {},
        0,
        inReadOnlyRoot(
            {{ownHome.path(), home}, {work.path(), work.path()}, {runtime.path(), runtime.path()}},
            {})));
    ASSERT_TRUE(endsByItself(quindle)) << "it did not do the user's job and quit";
    EXPECT_EQ(quindle.exitCode(), 0);
    EXPECT_EQ(entriesOf(work.path()), QStringList({"holiday_01.txt"}));
    EXPECT_FALSE(QFileInfo::exists("/.config/com.Quindle.Presets"));
}

// A user the database does not know, without HOME, has no home folder: the
// program says so on the error output and ends, and writes nothing: the
// file keeps its name. It used to take "/" for the home.
TEST(Quindle, WithoutAnyHomeItSaysSoAndWritesNothing) {
    if (const QString why = whyNoReadOnlyRoot(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty() || !fw::homeInUserDatabase(Stranger).isEmpty())
        GTEST_SKIP() << "needs setpriv and a user id the user database does not know";
    QTemporaryDir work;
    QTemporaryDir runtime;
    QTemporaryDir output;
    ASSERT_TRUE(work.isValid() && runtime.isValid() && output.isValid());
    ASSERT_TRUE(writeBytes(work.filePath("a.txt"), "a"));
    for (const QTemporaryDir* dir : {&work, &runtime, &output})
        ASSERT_TRUE(giveToStranger(dir->path()));
    const QByteArray id = QByteArray::number(Stranger);
    const QByteArray errors = QFile::encodeName(output.filePath("errors"));

    TempPreferences unused;
    QProcess quindle;
    ASSERT_TRUE(startQuindle(
        unused, runtime, work.path().toUtf8(), {"a.txt"}, quindle, QStringLiteral("offscreen"), {},
        0,
        inReadOnlyRoot({{work.path(), work.path()},
                        {runtime.path(), runtime.path()},
                        {output.path(), output.path()}},
                       {setpriv.toUtf8(), "--reuid=" + id, "--regid=" + id, "--clear-groups", "sh",
                        "-c", "exec \"$@\" 2> '" + errors + "'", "sh"})));
    ASSERT_TRUE(endsByItself(quindle)) << "it did not end";
    EXPECT_NE(quindle.exitCode(), 0);
    EXPECT_TRUE(readBytes(output.filePath("errors")).contains("no Preferences folder"))
        << readBytes(output.filePath("errors")).toStdString();
    EXPECT_EQ(entriesOf(work.path()), QStringList({"a.txt"}));
    EXPECT_EQ(entriesOf(output.path()), QStringList({"errors"}));
}

} // namespace
