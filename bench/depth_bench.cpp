// The folder walk, the intake of a tree with a file at every level into the
// list (walk, rows and their folders, sort), the sweep of a killed copy's
// part-made folder, the copy of a folder and Undo's removal of that copy,
// and a job through the main window that upper-cases in place the files of
// a tree dropped with the subfolder option, a file at every 1,000th level,
// and its Undo, over trees 10,000 and 100,000 levels deep, far past the
// longest path. The target: the deeper tree within 15x the time of the
// shallower one, which holds while a level costs the same at any depth.
// Trees live in /dev/shm when it is there, so the disk does not dominate.

#include "benchcommon.h"
#include "windowrun.h"

#include "../tests/support/deeptrees.h"
#include "../tests/support/goneprocess.h"

#include "mainwindow/batchintake.h"
#include "mainwindow/folderwalk.h"
#include "renamejob/fileplacer.h"
#include "renamejob/posixfileops.h"

#include "files/foldertree.h"
#include "files/leftovers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Runs = 3;
constexpr int Depths[] = {10000, 100000};
// A file at every this many levels of the tree the job renames.
constexpr int JobFileEvery = 1000;

void removeTree(const QByteArray& root, const char* name) {
    const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QByteArray error;
    if (!fw::removeTreeAt(fd, name, error))
        qFatal("cannot remove the tree %s: %s", name, error.constData());
    ::close(fd);
}

double walkSeconds(const QString& tree) {
    std::vector<double> runs;
    for (int run = 0; run < Runs; ++run) {
        int files = 0;
        QElapsedTimer timer;
        timer.start();
        FolderWalk::SubfolderLoop(fw::FolderItem(tree), [&](const FolderWalk::Item&) { ++files; });
        runs.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (files < 2)
            qFatal("the walk missed files of %s", qPrintable(tree));
    }
    return median(runs);
}

// A drop of the tree on the list, without a window: a row for the file at
// every level, each in a folder of its own, all of one name.
double intakeSeconds(const QString& tree, int depth) {
    std::vector<double> runs;
    for (int run = 0; run < Runs; ++run) {
        FileBatch batch;
        DropBuffer drop;
        int32_t count = 0;
        BatchIntake intake(batch, count);
        IntakeOptions options;
        options.SubFolderStatus = true;
        QElapsedTimer timer;
        timer.start();
        intake.dropOnWindow(drop, {tree}, options);
        runs.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (batch.count() != depth || batch.folderOf(0).levels() != depth)
            qFatal("the intake missed files of %s", qPrintable(tree));
    }
    return median(runs);
}

double sweepSeconds(const QByteArray& folder, int depth) {
    std::vector<double> runs;
    for (int run = 0; run < Runs; ++run) {
        const QByteArray part = ".quindle-part-" + QByteArray::number(goneProcess()) + "-1";
        if (!layDeepChain(folder, part, depth, 1))
            qFatal("cannot lay %s", part.constData());
        QElapsedTimer timer;
        timer.start();
        const fw::Swept swept = fw::sweepLeftovers(folder);
        runs.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (swept.removed != 1)
            qFatal("the sweep left the tree: %s", swept.error.constData());
    }
    return median(runs);
}

// The copy of a tree with a file at every level into a target folder, and
// Undo's removal of that copy, each timed alone.
void copySeconds(const QByteArray& root, int depth, double& copy, double& undo) {
    const QByteArray source = root + "/copied";
    const QByteArray target = root + "/target";
    if (!layDeepChain(root, "copied", depth, 1) || ::mkdir(target.constData(), 0700) != 0)
        qFatal("cannot lay a tree in %s", root.constData());
    std::vector<double> copies, undos;
    for (int run = 0; run < Runs; ++run) {
        PosixFileOps ops;
        // As a job keeps them.
        const KeptFolders kept(ops);
        FilePlacer placer(ops);
        PlaceRequest request;
        request.placement = Placement::Copy;
        request.sourcePath = QFile::decodeName(source);
        request.targetFolder = QFile::decodeName(target);
        request.newName = QStringLiteral("copy");
        QElapsedTimer timer;
        timer.start();
        const Placed placed = placer.place(request);
        copies.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (!placed.result)
            qFatal("the copy failed: %s", qPrintable(placed.result.error));
        timer.restart();
        const Reverted reverted = placer.revert(placed.record);
        undos.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (!reverted.done)
            qFatal("Undo left the copy: %s", qPrintable(reverted.result.error));
    }
    copy = median(copies);
    undo = median(undos);
    removeTree(root, "copied");
    ::rmdir(target.constData());
}

// The files of the job's tree renamed to upper case and back by a bare
// renameat2 loop, each in its folder opened beforehand: the kernel's own part
// of the job and its Undo. A rename looks at every folder above the file, so
// this part grows with the depth of each file, not with the tree's depth.
double bareRenameSeconds(const QByteArray& root, int depth) {
    std::vector<int> folders;
    int fd = ::open((root + "/renamed").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; fd >= 0; ++i) {
        if (i % JobFileEvery == 0 || i == depth - 1)
            folders.push_back(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        const int next = i < depth - 1 ? ::openat(fd, "d", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(fd);
        fd = next;
    }
    QElapsedTimer timer;
    timer.start();
    for (const int folder : folders)
        if (::renameat2(folder, "f.txt", folder, "F.TXT", RENAME_NOREPLACE) != 0)
            qFatal("the bare rename failed");
    for (const int folder : folders)
        if (::renameat2(folder, "F.TXT", folder, "f.txt", RENAME_NOREPLACE) != 0)
            qFatal("the bare rename back failed");
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    for (const int folder : folders)
        ::close(folder);
    return seconds;
}

struct JobFigures {
    double job = 0;
    double undo = 0;
    double bare = 0; // both ways
};

// A drop of the tree on the main window with the subfolder option, then a
// job that upper-cases every file's name in place and its Undo through the
// window's buttons, each timed alone from its button to its end.
JobFigures jobSeconds(windowrun::Program& program, const QByteArray& root, int depth) {
    using windowrun::runOnEventLoop;
    if (!layDeepChain(root, "renamed", depth, JobFileEvery))
        qFatal("cannot lay a tree in %s", root.constData());
    const int files = filesInDeepChain(depth, JobFileEvery);
    MainWindow& main = program.main();
    std::vector<double> jobs, undos, bare;
    for (int run = 0; run < Runs; ++run) {
        main.Settings().SubFolderStatus = true;
        if (!fw::testing::DropFiles(main, {QFile::decodeName(root + "/renamed")}))
            qFatal("the window refused the tree");
        while (main.IntakeRunning())
            QCoreApplication::processEvents();
        if (main.FileListeBox().ListCount() != files)
            qFatal("the window took %d files of %d", main.FileListeBox().ListCount(), files);
        main.Settings().RenameMenuIndex = QStringLiteral("13");
        const windowrun::LoopRun renamed =
            runOnEventLoop([&] { main.RenameButton().Push(); }, [&] { return !main.JobRunning(); });
        if (main.Journal().count() != files || main.Journal().at(files - 1).skipped ||
            main.Journal().at(0).skipped)
            qFatal("the job did not rename every file");
        const windowrun::LoopRun undone =
            runOnEventLoop([&] { main.UndoButton().Push(); }, [&] { return !main.JobRunning(); });
        if (!main.Journal().isEmpty())
            qFatal("Undo did not take every file back");
        jobs.push_back(renamed.seconds);
        undos.push_back(undone.seconds);
        bare.push_back(bareRenameSeconds(root, depth));
    }
    removeTree(root, "renamed");
    return {median(jobs), median(undos), median(bare)};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    windowrun::Program program;
    QTemporaryDir scratch(scratchRoot() + QStringLiteral("/quindle-depth-XXXXXX"));
    const QByteArray root = QFile::encodeName(scratch.path());
    double walk[2] = {};
    double intake[2] = {};
    double sweep[2] = {};
    double copy[2] = {};
    double undo[2] = {};
    JobFigures job[2] = {};
    for (int i = 0; i < 2; ++i) {
        const int depth = Depths[i];
        if (!layDeepChain(root, "walked", depth, depth))
            qFatal("cannot lay a tree in %s", root.constData());
        walk[i] = walkSeconds(scratch.path() + QStringLiteral("/walked"));
        removeTree(root, "walked");
        if (!layDeepChain(root, "listed", depth, 1))
            qFatal("cannot lay a tree in %s", root.constData());
        intake[i] = intakeSeconds(scratch.path() + QStringLiteral("/listed"), depth);
        removeTree(root, "listed");
        const QByteArray swept = root + "/swept";
        if (::mkdir(swept.constData(), 0700) != 0)
            qFatal("cannot make %s", swept.constData());
        sweep[i] = sweepSeconds(swept, depth);
        ::rmdir(swept.constData());
        copySeconds(root, depth, copy[i], undo[i]);
        job[i] = jobSeconds(program, root, depth);
        std::printf("%7d levels: walk %8.1f ms, intake %8.1f ms, sweep %8.1f ms, copy %8.1f ms, "
                    "Undo of the copy %8.1f ms, job %8.1f ms, Undo of the job %8.1f ms "
                    "(bare renames of its files there and back %6.1f ms)\n",
                    depth, walk[i] * 1e3, intake[i] * 1e3, sweep[i] * 1e3, copy[i] * 1e3,
                    undo[i] * 1e3, job[i].job * 1e3, job[i].undo * 1e3, job[i].bare * 1e3);
        std::fflush(stdout);
    }
    std::printf("100,000 levels against 10,000: walk ratio %.1f, intake ratio %.1f, sweep ratio "
                "%.1f, copy ratio %.1f, Undo ratio %.1f, job ratio %.1f, Undo of the job ratio "
                "%.1f (target: at most 15)\n",
                walk[1] / walk[0], intake[1] / intake[0], sweep[1] / sweep[0], copy[1] / copy[0],
                undo[1] / undo[0], job[1].job / job[0].job, job[1].undo / job[0].undo);
    return 0;
}
