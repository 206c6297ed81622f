// Copies and moves through the built program while a volume they use stops
// answering, as a card reader that hangs or a server gone quiet leaves it:
// the photos go from a folder of this machine into an album on the volume
// (or from the volume into a folder of this machine), and the volume's FUSE
// daemon is stopped (SIGSTOP) once the first copy has begun, with files
// large enough that the stop comes while bytes are copied; it goes on later
// (SIGCONT). The window answers meanwhile, a signal or Quit ends the program
// within two seconds, and every photo is whole where it is: a copy is whole
// under its name or not there, and nothing is left under a hidden name once
// the next copy into the album has run.
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "stoppedvolumes.h"
#include "support/helperprograms.h"
#include "support/remotescreen.h"
#include "support/testenv.h"
#include "support/volumes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QMap>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int Photos = 6;
// A copy of one takes many slices of the byte copy.
constexpr int PhotoBytes = 8 << 20;

QString jpegName(int i) {
    return QStringLiteral("photo_%1.jpg").arg(i);
}

QByteArray jpegBytes(int i) {
    QByteArray bytes = "photo " + QByteArray::number(i) + '\n';
    bytes.append(QByteArray(PhotoBytes - bytes.size(), char('a' + i)));
    return bytes;
}

// Which photo those bytes are whole; 0 for none.
int wholePhoto(const QByteArray& bytes) {
    for (int i = 1; i <= Photos; ++i)
        if (bytes.size() == PhotoBytes &&
            bytes.startsWith("photo " + QByteArray::number(i) + '\n') && bytes == jpegBytes(i))
            return i;
    return 0;
}

struct Way {
    Volume volume;
    bool move;
    // The photos lie on the volume and go to a folder of this machine.
    bool fromVolume;
};

std::string wayName(const ::testing::TestParamInfo<Way>& info) {
    const Way& way = info.param;
    return volumeName(way.volume) + (way.move ? "Move" : "Copy") +
           (way.fromVolume ? "FromIt" : "OntoIt");
}

// The program copying or moving the photos with a preset that quits after
// the job, the volume's daemon stopped once the first copy has begun.
struct CopyOnAStoppedVolume : ProgramOnAStoppedVolume {
    Way way;
    QString photos;
    QString album;
    pid_t worker = 0;

    explicit CopyOnAStoppedVolume(Way w) : way(w) {}

    void writeJobPreset(const QString& prefix, bool move) {
        writeCurrentPreset(keyTableFactoryPairs({{move ? "UseMoveFile" : "UseCopyFile", "True"},
                                                 {"DefaultTargetFolder", album},
                                                 {"NamePrefix", prefix},
                                                 {"QuitAfterJob", "True"}}));
    }

    // Empty once the job runs on a stopped volume, else why a test skips.
    QString start(const QString& platform = QStringLiteral("offscreen")) {
        if (const QString why = volume.mount(way.volume, 128); !why.isEmpty())
            return why;
        const QString& mounted = volume.folder;
        const QString local = volume.work.filePath("local");
        photos = (way.fromVolume ? mounted : local) + "/photos";
        album = (way.fromVolume ? local : mounted) + "/album";
        if (!QDir().mkpath(photos) || !QDir().mkpath(album))
            return "the folders could not be made";
        for (int i = 1; i <= Photos; ++i)
            if (!writeBytes(photos + '/' + jpegName(i), jpegBytes(i)))
                return "the photos could not be written";
        writeJobPreset(QStringLiteral("holiday_"), way.move);
        const pid_t pid = volumes::daemonOf(mounted);
        if (pid == 0)
            return "the volume's daemon could not be found";
        QFileSystemWatcher watcher({album});
        QEventLoop loop;
        stopAtTheFirstChange(watcher, pid, daemon, loop);
        quitOnTheEndOrAfterAMinute(quindle, loop);
        if (!startQuindle(prefs, runtime, photos.toUtf8(), {photos.toUtf8()}, quindle, platform))
            return "the program did not start";
        loop.exec();
        worker = childOf(quindle.processId());
        EXPECT_TRUE(daemon && daemon->stopped()) << "the job did not begin to copy";
        EXPECT_EQ(quindle.state(), QProcess::Running) << "the job ended before the stop";
        return {};
    }

    // Ends within the bound once asked, and its work with it; the volume
    // goes on either way.
    void expectEndWithinBound(End end, RemoteScreen* screen = nullptr) {
        ASSERT_NO_FATAL_FAILURE(askToEndWithinBound(end, screen));
        EXPECT_TRUE(endedByNow(worker)) << "the ended program's work went on";
    }

    // Every photo is whole: under its own name where it was (a copy, or a
    // move not yet done, leaves it there), under one new name at most in
    // the album, which holds nothing else and nothing hidden; a moved photo
    // is in one of the two places at least. The job that went to its end
    // placed every one.
    void expectEachPhotoWhole(bool jobDone) {
        QMap<int, int> inAlbum;
        for (const QString& name : entriesOf(album)) {
            EXPECT_FALSE(name.startsWith('.')) << "left in the album: " << name.toStdString();
            if (name.startsWith(QStringLiteral("later_")))
                continue;
            const int photo = wholePhoto(readBytes(album + '/' + name));
            EXPECT_NE(photo, 0) << name.toStdString() << " is no whole photo";
            ++inAlbum[photo];
        }
        const QStringList left = entriesOf(photos);
        for (int i = 1; i <= Photos; ++i) {
            const bool there = left.contains(jpegName(i));
            EXPECT_LE(inAlbum.value(i), 1) << jpegName(i).toStdString() << " copied twice";
            if (there) {
                EXPECT_EQ(wholePhoto(readBytes(photos + '/' + jpegName(i))), i)
                    << jpegName(i).toStdString() << " is not whole";
            }
            if (!way.move || jobDone) {
                EXPECT_EQ(there, !way.move) << jpegName(i).toStdString();
            }
            if (jobDone || !there) {
                EXPECT_EQ(inAlbum.value(i), 1) << jpegName(i).toStdString() << " was lost";
            }
        }
        EXPECT_EQ(left.size(), int(left.filter(QStringLiteral("photo_")).size()))
            << "left beside the photos: " << left.join(' ').toStdString();
    }

    // The next start copies a file of another folder into the album, which
    // puts right what the ended run left there.
    void expectTheNextCopyLeavesNothing() {
        writeJobPreset(QStringLiteral("later_"), false);
        ASSERT_NO_FATAL_FAILURE(
            expectTheNextStartLeavesNoNote(prefs, QStringLiteral("extra.jpg"), "extra"));
        EXPECT_EQ(readBytes(album + "/later_01.jpg"), "extra");
        expectEachPhotoWhole(false);
    }
};

class StoppedCopy : public ::testing::TestWithParam<Way> {};

} // namespace

// A second launch, while a call on the stopped volume waits in a copy, is
// answered within two seconds, and a signal to end then ends the program
// within two seconds. Once the volume answers again, every photo is whole
// where it is, and the next copy into the album leaves nothing hidden of the
// ended run. The window's thread used to wait in the copy's call: the second
// launch got no answer.
TEST_P(StoppedCopy, ASecondLaunchIsAnsweredAndASignalEndsTheProgram) {
    CopyOnAStoppedVolume run(GetParam());
    if (const QString why = run.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(run.expectASecondLaunchAnswered());
    ASSERT_NO_FATAL_FAILURE(run.expectEndWithinBound(End::Signal));
    ASSERT_NO_FATAL_FAILURE(run.expectTheNextCopyLeavesNothing());
}

// A second launch is answered while the copy waits, and once the volume
// answers again the job goes on to its end: every photo is copied, or
// moved, whole.
TEST_P(StoppedCopy, TheJobGoesOnToItsEndOnceTheVolumeDoes) {
    CopyOnAStoppedVolume run(GetParam());
    if (const QString why = run.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(run.expectASecondLaunchAnsweredAndTheEndOnceTheVolumeGoesOn(
        "the job did not go on to its end"));
    run.expectEachPhotoWhole(true);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StoppedCopy,
    ::testing::Values(Way{Volume::Card, false, false}, Way{Volume::Card, true, false},
                      Way{Volume::Sshfs, false, false}, Way{Volume::Sshfs, true, false},
                      Way{Volume::Card, false, true}, Way{Volume::Sshfs, true, true}),
    wayName);

namespace {

class StoppedCopyOnScreen : public ::testing::TestWithParam<Way> {};

} // namespace

// On a screen, while a copy's call on the stopped volume waits, the window
// paints, Escape brings the question whether to stop, and Escape again
// answers it; Quit then ends the program within two seconds, the call still
// waiting. Once the volume answers again, every photo is whole where it is,
// and the next copy into the album leaves nothing hidden. The window used
// to do none of it.
TEST_P(StoppedCopyOnScreen, TheWindowAnswersEscapeAndQuitEndsTheProgram) {
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    CopyOnAStoppedVolume run(GetParam());
    if (const QString why = run.start(QStringLiteral("vnc:size=800x600:port=%1").arg(port));
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    RemoteScreen screen;
    ASSERT_NO_FATAL_FAILURE(expectEscapeAsksAndEscapeAnswers(screen, port));
    ASSERT_NO_FATAL_FAILURE(run.expectEndWithinBound(End::Quit, &screen));
    ASSERT_NO_FATAL_FAILURE(run.expectTheNextCopyLeavesNothing());
}

INSTANTIATE_TEST_SUITE_P(Ways, StoppedCopyOnScreen,
                         ::testing::Values(Way{Volume::Card, false, false},
                                           Way{Volume::Sshfs, true, false}),
                         wayName);
