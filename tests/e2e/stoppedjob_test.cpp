// The built program while the volume of a job that renames in place stops
// answering as the job turns to the next folder of a tree, to sweep what a
// killed run left there, or while it looks for a free name for a row on its
// own: the volume's FUSE daemon is stopped (SIGSTOP) then, and goes on later
// (SIGCONT). The window answers meanwhile, a signal ends the program within
// two seconds, and no file is lost or left under two names.
#include "quindleprocess.h"
#include "stoppedvolumes.h"
#include "support/goneprocess.h"
#include "support/helperprograms.h"
#include "support/remotescreen.h"
#include "support/testenv.h"
#include "support/volumes.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// What the job does as the volume stops.
enum class Job {
    // A tree of photos in several folders, each holding what a killed run
    // left there: stopped as the job turns to sweep its third folder.
    TreeSweep,
    // Photos given a random number each, a row at a time, each looking for
    // a free name first: stopped after the first rename.
    RandomNames,
};

struct Layout {
    int folders; // 0: the photos lie in the folder given
    int photosPerFolder;
};

Layout layoutOf(Job job) {
    switch (job) {
    case Job::TreeSweep:
        return {5, 60};
    case Job::RandomNames:
        return {0, 300};
    }
    return {};
}

// Whether a photo has its new name.
bool renamedAs(Job job, const QString& name) {
    return job == Job::RandomNames ? name.startsWith('r') : name.startsWith("holiday_");
}

// What a killed run left in a folder it copied into: part-made copies, under
// hidden names of a process that has ended.
QString partMadeName(pid_t gone, int i) {
    return QStringLiteral(".quindle-part-%1-%2").arg(gone).arg(i);
}

// The files of a tree, by their paths.
QStringList filesOf(const QString& top) {
    QStringList files;
    QDirIterator it(top, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// The program renaming the photos of a volume with a quitting preset, its
// daemon stopped once the job has come as far as its kind says.
struct JobOnAStoppedVolume : ProgramOnAStoppedVolume {
    Job job = Job::TreeSweep;
    int photos = 0;
    pid_t gone = 0;

    void writePreset() const {
        switch (job) {
        case Job::TreeSweep:
            writeCurrentPreset(quittingHolidayPreset({{"SubFolder", "True"}}));
            break;
        case Job::RandomNames:
            writeCurrentPreset(quittingHolidayPreset(
                {{"RenameMenuIDX", "5"}, {"RandomPrefix_", "r"}, {"RandomRangeO_", "999999"}}));
            break;
        }
    }

    // Empty once the photos lie on the volume, else why not.
    QString layOut() {
        const Layout layout = layoutOf(job);
        gone = goneProcess();
        if (gone <= 0)
            return "no process could be started to have ended";
        for (int f = layout.folders > 0 ? 1 : 0; f <= layout.folders; ++f) {
            const QString folder =
                f == 0 ? volume.folder : volume.folder + QStringLiteral("/trip_%1").arg(f);
            if (f > 0 && !QDir().mkdir(folder))
                return "no folder could be made on the volume";
            if (!writePhotos(folder, photos + 1, layout.photosPerFolder))
                return "the photos could not be written on the volume";
            photos += layout.photosPerFolder;
            for (int i = 1; f > 0 && i <= 3; ++i)
                if (!writeBytes(folder + '/' + partMadeName(gone, i), "part"))
                    return "what a killed run left could not be written on the volume";
        }
        return {};
    }

    // Empty once the job runs on a stopped volume, else why a test skips.
    QString start(Volume kind, Job what, const QString& platform = QStringLiteral("offscreen")) {
        job = what;
        if (const QString why = volume.mount(kind); !why.isEmpty())
            return why;
        writePreset();
        if (const QString why = layOut(); !why.isEmpty())
            return why;
        const QString& folder = volume.folder;
        const pid_t pid = volumes::daemonOf(folder);
        if (pid == 0)
            return "the volume's daemon could not be found";
        QEventLoop loop;
        QProcessEnvironment env;
        QFileSystemWatcher watcher;
        QTimer stopLook;
        if (job == Job::TreeSweep) {
            // No watch of the volume sees the job turn to a folder: the
            // program stops the daemon itself at that point.
            env.insert("QUINDLE_STOP_AT", "row-folder-sweep@3");
            env.insert("QUINDLE_STOP_PID", QString::number(pid));
            QObject::connect(&stopLook, &QTimer::timeout, &loop, [&] {
                if (!daemon && processState(pid) == 'T') {
                    daemon = std::make_unique<volumes::StoppedDaemon>(pid);
                    loop.quit();
                }
            });
            stopLook.start(5);
        } else {
            watcher.addPath(folder);
            stopAtTheFirstChange(watcher, pid, daemon, loop);
        }
        quitOnTheEndOrAfterAMinute(quindle, loop);
        if (!startQuindle(prefs, runtime, folder.toUtf8(), {folder.toUtf8()}, quindle, platform,
                          env))
            return "the program did not start";
        loop.exec();
        EXPECT_TRUE(daemon && daemon->stopped()) << "the job did not begin on the volume";
        EXPECT_EQ(quindle.state(), QProcess::Running) << "the job ended before the stop";
        return {};
    }

    // The files of the volume, but for what the killed run left.
    QStringList filesNow() const {
        QStringList files = filesOf(volume.folder);
        const QString left = QStringLiteral(".quindle-part-%1-").arg(gone);
        files.removeIf(
            [&](const QString& path) { return QFileInfo(path).fileName().startsWith(left); });
        return files;
    }

    // Every photo is whole under one name, and nothing else is there.
    void expectEachPhotoWholeUnderOneName() const {
        const QStringList files = filesNow();
        EXPECT_EQ(files.size(), photos);
        QSet<QByteArray> seen;
        for (const QString& path : files)
            seen.insert(readBytes(path));
        for (int i = 1; i <= photos; ++i)
            EXPECT_TRUE(seen.contains(photoBytes(i)))
                << photoName(i).toStdString() << " is not whole";
    }

    // Once the job has gone through every folder, what the killed run left
    // is gone from the card; sshfs is never swept, since its locks do not
    // reach every machine that uses it.
    void expectWhatTheKilledRunLeftSwept(Volume kind) const {
        if (kind == Volume::Card) {
            EXPECT_EQ(filesOf(volume.folder).size(), filesNow().size());
        }
    }

    void expectEachPhotoRenamed() const {
        for (const QString& path : filesNow())
            EXPECT_TRUE(renamedAs(job, QFileInfo(path).fileName()))
                << path.toStdString() << " kept its old name";
    }

    // The next start, on a file of another folder, puts right what the
    // ended run left and leaves no note of it.
    void expectTheNextStartLeavesNothing() const {
        ASSERT_NO_FATAL_FAILURE(expectTheNextStartLeavesNoNote(prefs));
        expectEachPhotoWholeUnderOneName();
    }
};

using StoppedCase = std::tuple<Volume, Job>;

class StoppedVolumeJob : public ::testing::TestWithParam<StoppedCase> {
protected:
    Volume volumeKind() const { return std::get<0>(GetParam()); }
    Job job() const { return std::get<1>(GetParam()); }
};

std::string caseName(const ::testing::TestParamInfo<StoppedCase>& info) {
    const std::string volume = volumeName(std::get<0>(info.param));
    switch (std::get<1>(info.param)) {
    case Job::TreeSweep:
        return volume + "_TreeSweep";
    case Job::RandomNames:
        return volume + "_RandomNames";
    }
    return volume;
}

} // namespace

// A signal to end, while a call on the stopped volume waits, ends the program
// within two seconds, as a kill would at worst. Once the volume answers again,
// every photo is whole under one name, and the next start leaves nothing of
// the ended run, the swept folders and the half-placed row of a random name
// included.
TEST_P(StoppedVolumeJob, ASignalEndsTheProgramWithinTwoSeconds) {
    JobOnAStoppedVolume run;
    if (const QString why = run.start(volumeKind(), job()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(run.askToEndWithinBound(End::Signal));
    ASSERT_NO_FATAL_FAILURE(run.expectTheNextStartLeavesNothing());
}

// A second launch, while a call on the stopped volume waits, is answered
// within two seconds: the window's thread makes no call on that volume. Once
// the volume answers again the job goes on to its end, and every photo is
// whole under its new name. The second launch used to get no answer.
TEST_P(StoppedVolumeJob, ASecondLaunchIsAnsweredAndTheJobGoesOnOnceTheVolumeDoes) {
    JobOnAStoppedVolume run;
    if (const QString why = run.start(volumeKind(), job()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(run.expectASecondLaunchAnsweredAndTheEndOnceTheVolumeGoesOn(
        "the job did not go on to its end"));
    run.expectEachPhotoWholeUnderOneName();
    run.expectEachPhotoRenamed();
    run.expectWhatTheKilledRunLeftSwept(volumeKind());
}

// On a screen, while a call on the stopped volume waits, the window paints,
// Escape brings the question whether to stop, and Escape again answers it
// No; Quit then ends the program within two seconds, the call still
// waiting. Once the volume answers again, every photo is whole under one
// name, and the next start leaves nothing. The window used to do none of it.
TEST_P(StoppedVolumeJob, TheWindowAnswersEscapeAndQuitEndsTheProgramWithinTwoSeconds) {
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    JobOnAStoppedVolume run;
    if (const QString why =
            run.start(volumeKind(), job(), QStringLiteral("vnc:size=800x600:port=%1").arg(port));
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(HasFailure());
    RemoteScreen screen;
    ASSERT_NO_FATAL_FAILURE(expectEscapeAsksAndEscapeAnswers(screen, port));
    ASSERT_NO_FATAL_FAILURE(run.askToEndWithinBound(End::Quit, &screen));
    ASSERT_NO_FATAL_FAILURE(run.expectTheNextStartLeavesNothing());
}

INSTANTIATE_TEST_SUITE_P(Volumes, StoppedVolumeJob,
                         ::testing::Combine(::testing::Values(Volume::Card, Volume::Sshfs),
                                            ::testing::Values(Job::TreeSweep, Job::RandomNames)),
                         caseName);
