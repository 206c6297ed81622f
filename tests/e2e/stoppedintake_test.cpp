// The built program taking in a tree, with the subfolder option, from a
// volume that stops answering while it walks the tree, as a card reader that
// hangs or a server gone quiet leaves it: the volume's FUSE daemon is stopped
// (SIGSTOP) as the walk opens the first of the tree's albums, and goes on
// later (SIGCONT). The window answers meanwhile, Quit and a signal end the
// program within two seconds, and once the volume answers again the intake
// goes on and its list holds every photo once.
#include "quindleprocess.h"
#include "stoppedvolumes.h"
#include "support/helperprograms.h"
#include "support/remotescreen.h"
#include "support/testenv.h"
#include "support/volumes.h"

#include "framework/core/descriptor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <poll.h>
#include <sys/inotify.h>

namespace {

// Enough albums that the walk is far from its end when the first one opens.
constexpr int Albums = 80;
constexpr int PhotosPerAlbum = 25;
constexpr int Photos = Albums * PhotosPerAlbum;

QString albumName(int a) {
    return QStringLiteral("album_%1").arg(a, 3, 10, QLatin1Char('0'));
}

// The program started on the tree of a volume with the quitting holiday
// preset and the subfolder option, the volume's daemon stopped as the walk
// opens the first album.
struct IntakeOnAStoppedVolume : ProgramOnAStoppedVolume {
    QString tree;

    // Empty once mounted with the tree laid out on it, else why not: the
    // tree is written where it is quickest (sshfs: on the folder it shows).
    QString mountTree(Volume kind) {
        if (!runtime.isValid())
            return "no temporary folder";
        if (const QString why = volume.mount(kind); !why.isEmpty())
            return why;
        const QString written = kind == Volume::Card ? volume.folder : volume.remote;
        for (int a = 0; a < Albums; ++a) {
            const QString album = written + "/photos/" + albumName(a);
            if (!QDir().mkpath(album))
                return "the albums could not be made on the volume";
            if (!writePhotos(album, a * PhotosPerAlbum + 1, PhotosPerAlbum))
                return "the photos could not be written on the volume";
        }
        tree = volume.folder + "/photos";
        return {};
    }

    // Empty once the walk runs on a stopped volume, else why a test skips.
    QString start(Volume kind, const QString& platform = QStringLiteral("offscreen")) {
        if (const QString why = mountTree(kind); !why.isEmpty())
            return why;
        writeCurrentPreset(quittingHolidayPreset({{"SubFolder", "True"}}));
        const pid_t pid = volumes::daemonOf(QFileInfo(tree).path());
        if (pid == 0)
            return "the volume's daemon could not be found";
        const fw::Descriptor watch(::inotify_init1(IN_CLOEXEC));
        if (!watch.valid())
            return "no inotify here";
        for (int a = 0; a < Albums; ++a)
            if (::inotify_add_watch(watch.get(), QFile::encodeName(tree + '/' + albumName(a)),
                                    IN_OPEN) < 0)
                return "the albums cannot be watched";
        if (!startQuindle(prefs, runtime, volume.work.path().toUtf8(), {tree.toUtf8()}, quindle,
                          platform))
            return "the program did not start";
        // Stopped at once, as the walk opens the first album.
        struct pollfd opened = {watch.get(), POLLIN, 0};
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && quindle.state() == QProcess::Running) {
            if (::poll(&opened, 1, 100) == 1) {
                daemon = std::make_unique<volumes::StoppedDaemon>(pid);
                break;
            }
        }
        EXPECT_TRUE(daemon && daemon->stopped()) << "the walk did not open an album";
        EXPECT_EQ(quindle.state(), QProcess::Running) << "the program ended before the stop";
        return {};
    }

    // Every photo of the tree under its own name: the job never began.
    void expectTheTreeAsItWas() {
        for (int a = 0; a < Albums; ++a) {
            const QStringList entries = QDir(tree + '/' + albumName(a)).entryList(QDir::Files);
            ASSERT_EQ(entries.size(), PhotosPerAlbum) << albumName(a).toStdString();
            for (int p = 0; p < PhotosPerAlbum; ++p) {
                const int i = a * PhotosPerAlbum + p + 1;
                EXPECT_EQ(readBytes(tree + '/' + albumName(a) + '/' + photoName(i)), photoBytes(i));
            }
        }
    }

    // The job renamed by the index of its list's rows: every photo was
    // listed once when every number from 1 to the count of photos names one
    // photo, each photo whole.
    void expectEachPhotoListedOnce() {
        static const QRegularExpression numbered(QStringLiteral("^holiday_0*(\\d+)\\.txt$"));
        QList<int> taken(Photos + 1, 0);
        QSet<QByteArray> seen;
        int files = 0;
        QDirIterator it(tree, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file = it.nextFileInfo();
            ++files;
            seen.insert(readBytes(file.filePath()));
            const QRegularExpressionMatch match = numbered.match(file.fileName());
            ASSERT_TRUE(match.hasMatch()) << file.filePath().toStdString() << " was not renamed";
            const int number = match.captured(1).toInt();
            ASSERT_TRUE(number >= 1 && number <= Photos)
                << file.fileName().toStdString() << ": more rows than photos";
            ++taken[number];
        }
        EXPECT_EQ(files, Photos);
        EXPECT_EQ(taken.count(1), Photos) << "a row number named no photo, or two";
        for (int i = 1; i <= Photos; ++i)
            EXPECT_TRUE(seen.contains(photoBytes(i))) << photoName(i).toStdString();
    }
};

class StoppedIntake : public ::testing::TestWithParam<Volume> {};

} // namespace

// A second launch, while a folder's reading waits on the stopped volume, is
// answered within two seconds. Once the volume answers again the intake goes
// on, and the job that follows it renames every photo once. The second launch
// used to get no answer: the walk waited on the window's thread.
TEST_P(StoppedIntake, ASecondLaunchIsAnsweredAndTheIntakeGoesOnOnceTheVolumeDoes) {
    IntakeOnAStoppedVolume run;
    if (const QString why = run.start(GetParam()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(run.expectASecondLaunchAnsweredAndTheEndOnceTheVolumeGoesOn(
        "the intake and its job did not go on to the end"));
    run.expectEachPhotoListedOnce();
}

// On a screen, while a folder's reading waits on the stopped volume, the
// window paints, and an end asked, by Quit or by a signal, ends the program
// within two seconds; once the volume answers again the tree is as it was.
// The window used to neither paint nor take Quit while the walk waited.
TEST_P(StoppedIntake, TheWindowPaintsAndAnEndAskedComesWithinTwoSeconds) {
    for (const End end : {End::Quit, End::Signal}) {
        SCOPED_TRACE(askedBy(end));
        const quint16 port = freePort();
        ASSERT_NE(port, 0);
        IntakeOnAStoppedVolume run;
        if (const QString why =
                run.start(GetParam(), QStringLiteral("vnc:size=800x600:port=%1").arg(port));
            !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_FALSE(HasFailure());
        RemoteScreen screen;
        QImage painted;
        ASSERT_NO_FATAL_FAILURE(connectAndSeeItPaint(screen, port, painted));
        ASSERT_NO_FATAL_FAILURE(run.askToEndWithinBound(end, &screen));
        run.expectTheTreeAsItWas();
    }
}

// Documents given on a volume that has stopped answering already are looked
// up while the window answers: a second launch is answered within two
// seconds, and once the volume answers again the documents are taken and
// renamed. The program used to wait in their look-up, deaf to the launch.
TEST_P(StoppedIntake, DocumentsOnAStoppedVolumeAreTakenOnceItAnswers) {
    IntakeOnAStoppedVolume run;
    if (const QString why = run.mountTree(GetParam()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    writeQuittingPreset();
    const pid_t pid = volumes::daemonOf(QFileInfo(run.tree).path());
    if (pid == 0)
        GTEST_SKIP() << "the volume's daemon could not be found";
    run.daemon = std::make_unique<volumes::StoppedDaemon>(pid);
    ASSERT_TRUE(run.daemon->stopped());
    const QString album = run.tree + '/' + albumName(0);
    ASSERT_TRUE(startQuindle(run.prefs, run.runtime, run.volume.work.path().toUtf8(),
                             {album.toUtf8()}, run.quindle));
    ASSERT_TRUE(listensForLaunches(run.runtime, run.quindle));
    QProcess second;
    ASSERT_NO_FATAL_FAILURE(launchASecondTime(run.prefs, run.runtime, second));
    run.daemon->goOn();
    ASSERT_TRUE(endsByItself(run.quindle)) << "the documents were not taken and renamed";
    EXPECT_EQ(run.quindle.exitCode(), 0);
    const QStringList renamed = QDir(album).entryList(QDir::Files);
    EXPECT_EQ(renamed.size(), PhotosPerAlbum);
    EXPECT_TRUE(renamed.filter(QStringLiteral("photo_")).isEmpty()) << "a photo kept its name";
}

// A volume reached by a way its path does not tell, an album's path through
// a link to the volume's tree or the walk of the local folder the volume is
// mounted in, is
// looked at aside all the same: while it has stopped answering, a second
// launch is answered and a signal ends the program within two seconds. The
// program used to look at such a path on the window's thread, as one on a
// local disk, and wait there deaf to both.
TEST_P(StoppedIntake, AVolumeReachedThroughALinkOrFromAFolderAboveIsLookedAtAside) {
    enum class Way { Link, FolderAbove };
    for (const Way way : {Way::Link, Way::FolderAbove}) {
        SCOPED_TRACE(way == Way::Link ? "through a link" : "from the folder above");
        IntakeOnAStoppedVolume run;
        if (const QString why = run.mountTree(GetParam()); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        QString given = run.volume.work.path();
        if (way == Way::Link) {
            ASSERT_TRUE(QFile::link(run.tree, run.volume.work.filePath("photos")));
            given = run.volume.work.filePath("photos/" + albumName(0));
        }
        writeCurrentPreset(
            quittingHolidayPreset({{"SubFolder", way == Way::Link ? "False" : "True"}}));
        const pid_t pid = volumes::daemonOf(QFileInfo(run.tree).path());
        if (pid == 0)
            GTEST_SKIP() << "the volume's daemon could not be found";
        run.daemon = std::make_unique<volumes::StoppedDaemon>(pid);
        ASSERT_TRUE(run.daemon->stopped());
        ASSERT_TRUE(startQuindle(run.prefs, run.runtime, run.volume.work.path().toUtf8(),
                                 {given.toUtf8()}, run.quindle));
        ASSERT_TRUE(listensForLaunches(run.runtime, run.quindle));
        ASSERT_NO_FATAL_FAILURE(run.expectASecondLaunchAnswered());
        ASSERT_NO_FATAL_FAILURE(run.askToEndWithinBound(End::Signal));
        run.expectTheTreeAsItWas();
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, StoppedIntake, ::testing::Values(Volume::Card, Volume::Sshfs),
                         volumeTestName);
