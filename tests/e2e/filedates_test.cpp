// The job's date through the built program: the dates Undo gives back, and a
// clock set before 1970.
#include "fakedclock.h"
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/filetimes.h"
#include "support/helperprograms.h"
#include "support/remotescreen.h"
#include "support/testenv.h"

#include "presets/preferencefiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Waits until the folder holds just these files, as the folder's changes
// are told; false when it does not within a minute.
bool waitForFiles(const QString& folder, const QStringList& names) {
    QFileSystemWatcher watcher({folder});
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
        if (filesIn(folder) == names)
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (filesIn(folder) != names)
        loop.exec();
    return filesIn(folder) == names;
}

// A preset that renames by index with the prefix "holiday_" and gives the
// renamed files the job's date, quitting after the job or not.
void writeDatingPreset(bool quitAfterJob) {
    writeCurrentPreset(
        withChanges(factoryPresetPairs(), {{"NamePrefix", "holiday_"},
                                           {"OFDate", "True"},
                                           {"QuitAfterJob", quitAfterJob ? "True" : "False"}}));
}

} // namespace

// Files dated before 1970 and after 2038, to the nanosecond, get the job's
// date and, after Undo (Ctrl+Z), their own back exactly: one before 1970
// with a fraction of a second used to keep the job's date, and every other
// came back cut to the millisecond.
TEST(Quindle, UndoGivesFilesTheirOwnDatesBackExactly) {
    TempPreferences prefs;
    writeDatingPreset(false);
    QTemporaryDir work;
    QTemporaryDir runtime;
    ASSERT_TRUE(work.isValid() && runtime.isValid());
    QStringList names;
    QStringList renamed;
    QList<QByteArray> arguments;
    for (const FarTime& far : FarTimes) {
        const QString name = QStringLiteral("%1.txt").arg(QChar(char16_t(u'a' + names.size())));
        ASSERT_TRUE(writeBytes(work.filePath(name), far.what));
        ASSERT_TRUE(setModificationTime(work.filePath(name), far.time)) << far.what;
        names << name;
        renamed << QStringLiteral("holiday_%1.txt").arg(names.size(), 2, 10, QChar(u'0'));
        arguments << name.toUtf8();
    }

    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    QProcess quindle;
    RemoteScreen screen;
    ASSERT_TRUE(startQuindle(prefs, runtime, work.path().toUtf8(), arguments, quindle,
                             QStringLiteral("vnc:size=800x600:port=%1").arg(port)));
    ASSERT_TRUE(screen.connect(port, QDeadlineTimer(60000)));
    ASSERT_TRUE(waitForFiles(work.path(), renamed)) << "the job did not rename the files";
    for (const QString& name : renamed)
        EXPECT_GT(modificationTimeOf(work.filePath(name)).tv_sec, 1700000000)
            << "the job's date, " << name.toStdString();

    // Undo is on offer once the job's end steps are done, a moment after its
    // last rename: Ctrl+Z is pressed until the files are back.
    const QDeadlineTimer deadline(60000);
    while (filesIn(work.path()) != names && !deadline.hasExpired()) {
        screen.chord(RemoteScreen::ControlLeft, 'z');
        ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
        ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
    }
    ASSERT_EQ(filesIn(work.path()), names) << "Undo did not give the names back";
    screen.chord(RemoteScreen::ControlLeft, 'q');
    ASSERT_TRUE(endsByItself(quindle)) << "Ctrl+Q did not quit";
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(modificationTimeOf(work.filePath(names[i])), FarTimes[i].time)
            << FarTimes[i].what;
}

// With the system's clock before 1970 (faked for the program alone), a job
// gives the file that date, where it used to rename nothing, say nothing and
// end as if all were done.
TEST(Quindle, AClockBefore1970DatesTheRenamedFile) {
    const QString faketime = QStandardPaths::findExecutable(QStringLiteral("faketime"));
    if (faketime.isEmpty())
        GTEST_SKIP() << "faketime is not installed";
    TempPreferences prefs;
    writeDatingPreset(true);
    QTemporaryDir work;
    QTemporaryDir runtime;
    ASSERT_TRUE(work.isValid() && runtime.isValid());
    ASSERT_TRUE(writeBytes(work.filePath("a.txt"), "a"));

    // The clock runs on from 1965-04-29 11:00:00, whatever the time zone; the
    // clocks that time the program's waits are left alone.
    QProcessEnvironment env = besideFaketime();
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    QProcess quindle;
    ASSERT_TRUE(startQuindle(prefs, runtime, work.path().toUtf8(), {"a.txt"}, quindle,
                             QStringLiteral("offscreen"), env, 0,
                             {faketime.toUtf8(), "1965-04-29 11:00:00 UTC"}));
    ASSERT_TRUE(endsByItself(quindle)) << "Quindle did not quit after the job";
    EXPECT_EQ(quindle.exitCode(), 0);
    ASSERT_EQ(filesIn(work.path()), QStringList({"holiday_01.txt"}));
    const time_t dated = modificationTimeOf(work.filePath("holiday_01.txt")).tv_sec;
    constexpr time_t FakedStart = -147531600;
    EXPECT_GE(dated, FakedStart);
    EXPECT_LT(dated, FakedStart + 3600) << "the job's date is the faked clock's";
}
