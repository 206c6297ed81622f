// The built program asking the desktop's file manager to show a file in its
// folder (a Control+Shift click on the row's source name) while the file
// manager takes its time to answer, as one started on demand does, or one
// that itself waits on the file's volume: the window answers meanwhile.
#include "onscreen.h"
#include "quindleprocess.h"
#include "sessionbus.h"
#include "stoppedvolumes.h"
#include "support/remotescreen.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A file manager on the session bus that takes every ShowItems call and
// answers none: a call reaches it only while the test's own thread runs its
// event loop, and stays unanswered after.
class SilentFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList asked;

public slots:
    void ShowItems(const QStringList& uris, const QString&, const QDBusMessage& message) {
        message.setDelayedReply(true);
        asked << uris;
    }
};

constexpr int Photos = 3;

// Waits until each photo in the folder is renamed; false when they are not
// within a minute.
bool renamedByNow(const QString& folder) {
    const QDeadlineTimer deadline(60000);
    while (QDir(folder).entryList({QStringLiteral("holiday_*")}, QDir::Files).size() < Photos) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace

// Asked to show the file, the file manager does not answer: the
// window still takes the next input, a second launch is answered and Quit
// ends the program, each within two seconds. The window used to wait up to
// three seconds for the answer, deaf to all of them.
TEST(SlowFileManager, TheWindowAnswersWhileItIsAskedToShowAFile) {
    if (const QString missing = SessionBus::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    TempPreferences prefs;
    QTemporaryDir runtime;
    QTemporaryDir work;
    ASSERT_TRUE(runtime.isValid() && work.isValid());
    SessionBus session;
    ASSERT_EQ(session.start(QProcessEnvironment::systemEnvironment(), QDeadlineTimer(60000)),
              QString());
    QDBusConnection bus =
        QDBusConnection::connectToBus(session.address(), QStringLiteral("quindle-file-manager"));
    SilentFileManager fileManager;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    // The program stays after its job, for its list to be clicked.
    writeCurrentPreset(quittingHolidayPreset({{"QuitAfterJob", "False"}}));
    ASSERT_TRUE(writePhotos(work.path(), 1, Photos));
    QList<QByteArray> arguments;
    for (int i = 1; i <= Photos; ++i)
        arguments.append(photoName(i).toUtf8());
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    QProcessEnvironment env;
    env.insert("DBUS_SESSION_BUS_ADDRESS", session.address());
    QProcess quindle;
    ASSERT_TRUE(startQuindle(prefs, runtime, work.path().toUtf8(), arguments, quindle,
                             QStringLiteral("vnc:size=800x600:port=%1").arg(port), env));
    ASSERT_TRUE(listensForLaunches(runtime, quindle));
    RemoteScreen screen;
    ASSERT_TRUE(screen.connect(port, QDeadlineTimer(60000))) << "no screen";
    ASSERT_TRUE(renamedByNow(work.path())) << "the job did not rename the photos";
    const QPoint window = contentOrigin(screen);
    ASSERT_FALSE(window.isNull()) << "the window did not show";

    // A file under the first photo's old name again, which the click asks
    // to be shown where it lies.
    const QString again = work.filePath(photoName(1));
    ASSERT_TRUE(writeBytes(again, "again"));
    ASSERT_TRUE(screen.click(firstRowsSourceName(window),
                             {RemoteScreen::ControlLeft, RemoteScreen::ShiftLeft},
                             QDeadlineTimer(60000)));
    EXPECT_TRUE(screen.sync(QDeadlineTimer(AnswerMs)))
        << "the window took no input within " << AnswerMs << " ms";
    expectASecondLaunchAnswered(prefs, runtime);
    QElapsedTimer took;
    took.start();
    screen.chord(RemoteScreen::ControlLeft, 'q');
    const bool ended = quindle.waitForFinished(AnswerMs);
    std::printf("[ timing   ] %s %lld ms after Quit\n", ended ? "ended" : "still there",
                qint64(took.elapsed()));
    EXPECT_TRUE(ended) << "Quit did not end the program within " << AnswerMs << " ms";
    if (!ended) {
        EXPECT_TRUE(endsByItself(quindle));
    }
    EXPECT_EQ(quindle.exitCode(), 0);

    // The file manager was asked, for that file.
    const QDeadlineTimer taken(10000);
    while (fileManager.asked.isEmpty() && !taken.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(fileManager.asked, QStringList{QUrl::fromLocalFile(again).toString()});
}

#include "filemanager_test.moc"
