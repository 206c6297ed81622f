// The rename job and the folder intake as the user meets them: through the
// real main window (offscreen), its list, lamps, progress text and journal
// included, on tmpfs where there is one. Each run sets the window's figure
// against the plain system calls over the same files in the same run:
// - job: an in-place job against a bare renameat2 loop, 10k and 100k files
//   (target at most 2x, aim 1.5x, linear in the number of files), then Undo
//   of that job through the window's Undo button (target at most 2x the job);
// - intake: a dropped folder (walk, sort, list fill) against a bare readdir
//   walk, 10k, 100k and 300k files (target at most 3x);
// - copy: one large file (2 GiB) copied by the job in copy mode against cp
//   (target: at least 0.8x cp's throughput), in the scratch folder or in
//   --copy-folder (a disk folder: the job flushes its copy before the copy
//   takes its name, cp does not, so cp followed by a flush of its copy is
//   printed as well); then Undo of that copy (the copy's removal), and,
//   where another file system is at hand (--move-folder, else /var/tmp,
//   /dev/shm or the temporary folder, whichever lies on another one), the
//   same file moved there by the job (a copy and the source's removal) and
//   moved back by Undo;
// and each prints the longest time the event loop waited for its next turn
// (target at most 100 ms). Every figure is the median of --runs runs.
//
//   bench_mainwindow_bench [--runs N] [--job] [--intake] [--copy] [--sizes 10000,100000]
//                          [--copy-mib 2048] [--copy-folder PATH] [--move-folder PATH]

#include "benchcommon.h"
#include "windowrun.h"

#include "mainwindow/ui/mainwindow.h"
#include "shell/ui/filetypes.h"
#include "shell/ui/quindleapp.h"

#include "files/folderitem.h"
#include "framework/ui/testing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace windowrun;

QByteArray fileName(const char* stem, int i, const char* extension) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%07d%s", stem, i, extension);
    return buffer;
}

// n empty files in a new folder. The numbers in the names are scrambled so
// that the folder's own order is not already the sorted one.
QString makeFolder(const QString& parent, const QString& name, int n, const char* stem) {
    const QString folder = parent + u'/' + name;
    if (!QDir().mkpath(folder))
        qFatal("cannot make %s", qPrintable(folder));
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < n; ++i) {
        const unsigned scrambled = (unsigned(i) * 2654435761u) % 10000019u;
        const int fd = ::openat(dir, fileName(stem, int(scrambled), ".jpg").constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            qFatal("cannot make file %d in %s", i, qPrintable(folder));
        ::close(fd);
    }
    ::close(dir);
    return folder;
}

std::vector<QByteArray> namesIn(const QString& folder) {
    std::vector<QByteArray> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    if (dir)
        ::closedir(dir);
    return names;
}

struct JobFigures {
    double bare = 0;
    double job = 0;
    double waitMs = 0;
    double undo = 0;
    double undoWaitMs = 0;
};

JobFigures jobRun(Program& program, const QString& scratch, int n, int run) {
    JobFigures f;
    const QString folder =
        makeFolder(scratch, QStringLiteral("job-%1-%2").arg(n).arg(run), n, "photo ");

    // The bare loop renames every file once, by absolute paths as the job
    // gets them; the job then renames the same files again.
    const QByteArray base = QFile::encodeName(folder) + '/';
    std::vector<QByteArray> from, to;
    int i = 0;
    for (const QByteArray& name : namesIn(folder)) {
        from.push_back(base + name);
        to.push_back(base + fileName("bare ", i++, ".jpg"));
    }
    QElapsedTimer clock;
    clock.start();
    for (size_t k = 0; k < from.size(); ++k)
        if (::renameat2(AT_FDCWD, from[k].constData(), AT_FDCWD, to[k].constData(),
                        RENAME_NOREPLACE) != 0)
            qFatal("bare rename failed");
    f.bare = double(clock.nsecsElapsed()) / 1e9;

    MainWindow& main = program.main();
    const LoopRun job = indexJob(main, folder, n);
    f.job = job.seconds;
    f.waitMs = job.longestWaitMs;
    if (main.Journal().count() != n || main.Journal().at(n - 1).skipped ||
        !QFileInfo::exists(folder + QStringLiteral("/renamed 0000001.jpg")))
        qFatal("the job did not rename every file");

    // Undo as the user asks for it: the window's button, once the job is over.
    if (!main.UndoButton().Enabled())
        qFatal("Undo is not on offer after the job");
    const LoopRun undo =
        runOnEventLoop([&] { main.UndoButton().Push(); }, [&] { return !main.JobRunning(); });
    f.undo = undo.seconds;
    f.undoWaitMs = undo.longestWaitMs;
    if (!main.Journal().isEmpty() || main.UndoButton().Enabled() ||
        !QFileInfo::exists(folder + QStringLiteral("/bare 0000000.jpg")) ||
        QFileInfo::exists(folder + QStringLiteral("/renamed 0000001.jpg")))
        qFatal("Undo did not take every file back");
    return f;
}

void benchJob(Program& program, const QString& scratch, const std::vector<int>& sizes, int runs) {
    std::printf("In-place job through the main window / bare renameat2 loop "
                "(target at most 2x, aim 1.5x; event loop waits at most 100 ms);\n"
                "Undo of that job through the Undo button / the job "
                "(target at most 2x; event loop waits at most 100 ms)\n");
    for (int n : sizes) {
        std::vector<double> bare, job, ratio, wait, undo, undoRatio, undoWait;
        for (int run = 0; run < runs; ++run) {
            const JobFigures f = jobRun(program, scratch, n, run);
            bare.push_back(f.bare);
            job.push_back(f.job);
            ratio.push_back(f.job / f.bare);
            wait.push_back(f.waitMs);
            undo.push_back(f.undo);
            undoRatio.push_back(f.undo / f.job);
            undoWait.push_back(f.undoWaitMs);
            std::printf("  %7d files, run %d: job %8.1f ms, bare %7.1f ms, ratio %.2f, "
                        "longest wait %5.1f ms; undo %8.1f ms, undo/job %.2f, "
                        "longest wait %5.1f ms\n",
                        n, run + 1, f.job * 1e3, f.bare * 1e3, f.job / f.bare, f.waitMs,
                        f.undo * 1e3, f.undo / f.job, f.undoWaitMs);
            std::fflush(stdout);
        }
        std::printf("%7d files, median of %d: job %8.1f ms (%.2f us a file), bare %7.1f ms, "
                    "ratio %.2f, longest wait %5.1f ms (max %.1f)\n",
                    n, runs, median(job) * 1e3, median(job) / n * 1e6, median(bare) * 1e3,
                    median(ratio), median(wait), *std::max_element(wait.begin(), wait.end()));
        std::printf("%7d files, median of %d: undo %8.1f ms (%.2f us a file), undo/job %.2f, "
                    "longest wait %5.1f ms (max %.1f)\n",
                    n, runs, median(undo) * 1e3, median(undo) / n * 1e6, median(undoRatio),
                    median(undoWait), *std::max_element(undoWait.begin(), undoWait.end()));
    }
}

int64_t bareWalk(const QByteArray& path) {
    int64_t entries = 0;
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return -1;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        if (!(n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))))
            ++entries;
    }
    ::closedir(dir);
    return entries;
}

void benchIntake(Program& program, const QString& scratch, const std::vector<int>& sizes,
                 int runs) {
    std::printf("Folder dropped on the main window (walk, sort, list fill) / bare readdir walk "
                "(target at most 3x; event loop waits at most 100 ms)\n");
    MainWindow& main = program.main();
    for (int n : sizes) {
        const QString folder = makeFolder(scratch, QStringLiteral("intake-%1").arg(n), n, "Photo ");
        const QByteArray encoded = QFile::encodeName(folder);
        std::vector<double> bare, intake, ratio, wait;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            if (bareWalk(encoded) != n)
                qFatal("the bare walk missed files");
            bare.push_back(double(clock.nsecsElapsed()) / 1e9);
            // An empty list first, so that every run fills it from nothing.
            main.clearBatch();
            QCoreApplication::processEvents();
            const LoopRun r = runOnEventLoop(
                [&] {
                    if (!fw::testing::DropFiles(main, {folder}))
                        qFatal("the window refused the drop");
                },
                [&] { return !main.IntakeRunning() && main.FileListeBox().ListCount() == n; });
            intake.push_back(r.seconds);
            ratio.push_back(r.seconds / bare.back());
            wait.push_back(r.longestWaitMs);
            std::printf("  %7d files, run %d: intake %8.1f ms, bare walk %7.1f ms, ratio %.2f, "
                        "longest wait %6.1f ms\n",
                        n, run + 1, r.seconds * 1e3, bare.back() * 1e3, ratio.back(),
                        r.longestWaitMs);
            std::fflush(stdout);
        }
        std::printf("%7d files, median of %d: intake %8.1f ms, bare walk %7.1f ms, ratio %.2f, "
                    "longest wait %6.1f ms (max %.1f)\n",
                    n, runs, median(intake) * 1e3, median(bare) * 1e3, median(ratio), median(wait),
                    *std::max_element(wait.begin(), wait.end()));
    }
    main.clearBatch();
}

dev_t deviceOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// A writable folder on another file system than `folder`, or "".
QString otherFileSystem(const QString& folder, const QString& chosen) {
    if (!chosen.isEmpty())
        return chosen;
    for (const QString& candidate :
         {QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm"), QDir::tempPath()}) {
        const QFileInfo info(candidate);
        if (info.isDir() && info.isWritable() && deviceOf(candidate) != deviceOf(folder))
            return candidate;
    }
    return QString();
}

// Runs the job over the one file in `from` as the settings stand, then its
// Undo through the Undo button.
struct JobAndUndo {
    LoopRun job;
    LoopRun undo;
};

JobAndUndo jobAndUndo(MainWindow& main, const QString& from,
                      const std::function<void()>& checkPlaced) {
    if (!fw::testing::DropFiles(main, {from}))
        qFatal("the window refused the folder");
    while (main.IntakeRunning())
        QCoreApplication::processEvents();
    if (main.FileListeBox().ListCount() != 1)
        qFatal("the window did not take the one file");
    JobAndUndo r;
    r.job = runOnEventLoop([&] { main.RenameButton().Push(); }, [&] { return !main.JobRunning(); });
    checkPlaced();
    if (!main.UndoButton().Enabled())
        qFatal("Undo is not on offer after the job");
    r.undo = runOnEventLoop([&] { main.UndoButton().Push(); }, [&] { return !main.JobRunning(); });
    if (!main.Journal().isEmpty())
        qFatal("Undo did not take the file back");
    return r;
}

// One large file copied into a target folder by the job (copy mode) and by
// cp, each from the same file into an empty folder.
void benchCopy(Program& program, const QString& scratch, const QString& moveFolder, int mib,
               int runs) {
    std::printf("Copy job of one %d MiB file through the main window / cp "
                "(target: cp's time at least 0.8x the job's; event loop waits at most 100 ms)\n",
                mib);
    QTemporaryDir work(scratch + QStringLiteral("/quindle-copy-bench-XXXXXX"));
    if (!work.isValid())
        qFatal("cannot make a folder in %s", qPrintable(scratch));
    const QString from = work.path() + QStringLiteral("/copy-src");
    const QString cpTarget = work.path() + QStringLiteral("/copy-cp");
    const QString jobTarget = work.path() + QStringLiteral("/copy-job");
    for (const QString& folder : {from, cpTarget, jobTarget})
        if (!QDir().mkpath(folder))
            qFatal("cannot make %s", qPrintable(folder));
    const QString source = from + QStringLiteral("/big.bin");
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot make %s", qPrintable(source));
        QByteArray block(1 << 20, '\0');
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char(i * 31 % 251);
        for (int i = 0; i < mib; ++i)
            if (file.write(block) != block.size())
                qFatal("cannot fill %s", qPrintable(source));
    }
    MainWindow& main = program.main();
    std::vector<double> cp, cpSynced, job, ratio, ratioSynced, wait, undoWait;
    std::vector<double> move, moveWait, moveBack, moveBackWait;
    // The move's target folder, on another file system than the source.
    const QString otherRoot = otherFileSystem(work.path(), moveFolder);
    std::unique_ptr<QTemporaryDir> moveWork;
    QString moveTarget;
    if (!otherRoot.isEmpty()) {
        moveWork = std::make_unique<QTemporaryDir>(otherRoot +
                                                   QStringLiteral("/quindle-move-bench-XXXXXX"));
        if (!moveWork->isValid())
            qFatal("cannot make a folder in %s", qPrintable(otherRoot));
        moveTarget = moveWork->path();
    }
    for (int run = 0; run < runs; ++run) {
        // Each copy starts with nothing left to write from the one before.
        ::sync();
        QElapsedTimer clock;
        clock.start();
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("--"), source, cpTarget}) != 0)
            qFatal("cp failed");
        cp.push_back(double(clock.nsecsElapsed()) / 1e9);
        if (QProcess::execute(QStringLiteral("sync"),
                              {QStringLiteral("--"), cpTarget + QStringLiteral("/big.bin")}) != 0)
            qFatal("sync failed");
        cpSynced.push_back(double(clock.nsecsElapsed()) / 1e9);
        QFile::remove(cpTarget + QStringLiteral("/big.bin"));
        ::sync();

        RenameSettings& s = main.Settings();
        s.RenameMenuIndex = QStringLiteral("0");
        s.NamePrefix = QStringLiteral("copied ");
        s.UseCopyFile = true;
        s.DefaultTargetFolder = jobTarget;
        const JobAndUndo copied = jobAndUndo(main, from, [&] {
            const QStringList made = QDir(jobTarget).entryList(QDir::Files);
            if (made.size() != 1 || QFileInfo(jobTarget + u'/' + made.front()).size() != qint64(mib)
                                                                                             << 20)
                qFatal("the job did not copy the file");
        });
        s.UseCopyFile = false;
        if (!QDir(jobTarget).entryList(QDir::Files).isEmpty())
            qFatal("Undo did not remove the copy");
        const LoopRun& r = copied.job;
        job.push_back(r.seconds);
        ratio.push_back(cp.back() / r.seconds);
        ratioSynced.push_back(cpSynced.back() / r.seconds);
        wait.push_back(r.longestWaitMs);
        undoWait.push_back(copied.undo.longestWaitMs);
        std::printf("  run %d: job %8.1f ms, cp %8.1f ms (flushed %8.1f ms), cp/job %.2f "
                    "(flushed %.2f), longest wait %5.1f ms; undo %6.1f ms, longest wait %5.1f ms\n",
                    run + 1, r.seconds * 1e3, cp.back() * 1e3, cpSynced.back() * 1e3, ratio.back(),
                    ratioSynced.back(), r.longestWaitMs, copied.undo.seconds * 1e3,
                    copied.undo.longestWaitMs);
        std::fflush(stdout);

        if (moveTarget.isEmpty())
            continue;
        ::sync();
        s.UseMoveFile = true;
        s.NamePrefix = QStringLiteral("moved ");
        s.DefaultTargetFolder = moveTarget;
        const JobAndUndo moved = jobAndUndo(main, from, [&] {
            const QStringList made = QDir(moveTarget).entryList(QDir::Files);
            if (QFileInfo::exists(source) || made.size() != 1 ||
                QFileInfo(moveTarget + u'/' + made.front()).size() != qint64(mib) << 20)
                qFatal("the job did not move the file");
        });
        s.UseMoveFile = false;
        if (QFileInfo(source).size() != qint64(mib) << 20 ||
            !QDir(moveTarget).entryList(QDir::Files).isEmpty())
            qFatal("Undo did not move the file back");
        move.push_back(moved.job.seconds);
        moveWait.push_back(moved.job.longestWaitMs);
        moveBack.push_back(moved.undo.seconds);
        moveBackWait.push_back(moved.undo.longestWaitMs);
        std::printf("         move %8.1f ms, longest wait %5.1f ms; moved back by undo %8.1f ms, "
                    "longest wait %5.1f ms\n",
                    moved.job.seconds * 1e3, moved.job.longestWaitMs, moved.undo.seconds * 1e3,
                    moved.undo.longestWaitMs);
        std::fflush(stdout);
    }
    std::printf("median of %d: job %8.1f ms, cp %8.1f ms (flushed %8.1f ms), cp/job %.2f "
                "(flushed %.2f), longest wait %5.1f ms (max %.1f); undo longest wait %5.1f ms "
                "(max %.1f)\n",
                runs, median(job) * 1e3, median(cp) * 1e3, median(cpSynced) * 1e3, median(ratio),
                median(ratioSynced), median(wait), *std::max_element(wait.begin(), wait.end()),
                median(undoWait), *std::max_element(undoWait.begin(), undoWait.end()));
    if (!moveTarget.isEmpty())
        std::printf("median of %d: move to %s %8.1f ms, longest wait %5.1f ms (max %.1f); "
                    "moved back by undo %8.1f ms, longest wait %5.1f ms (max %.1f)\n",
                    runs, qPrintable(otherRoot), median(move) * 1e3, median(moveWait),
                    *std::max_element(moveWait.begin(), moveWait.end()), median(moveBack) * 1e3,
                    median(moveBackWait),
                    *std::max_element(moveBackWait.begin(), moveBackWait.end()));
    else
        std::printf("no other file system at hand: no move measured\n");
    QFile::remove(source);
}

std::vector<int> parseSizes(const char* text) {
    std::vector<int> sizes;
    for (const QByteArray& part : QByteArray(text).split(','))
        if (const int n = part.toInt(); n > 0)
            sizes.push_back(n);
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    int runs = 3;
    bool job = false;
    bool intake = false;
    bool copy = false;
    int copyMib = 2048;
    QString copyFolder;
    QString moveFolder;
    std::vector<int> jobSizes{10000, 100000};
    std::vector<int> intakeSizes{10000, 100000, 300000};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--job"))
            job = true;
        else if (!std::strcmp(argv[i], "--intake"))
            intake = true;
        else if (!std::strcmp(argv[i], "--copy"))
            copy = true;
        else if (!std::strcmp(argv[i], "--copy-mib") && i + 1 < argc)
            copyMib = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--copy-folder") && i + 1 < argc)
            copyFolder = QFile::decodeName(argv[++i]);
        else if (!std::strcmp(argv[i], "--move-folder") && i + 1 < argc)
            moveFolder = QFile::decodeName(argv[++i]);
        else if (!std::strcmp(argv[i], "--sizes") && i + 1 < argc)
            jobSizes = intakeSizes = parseSizes(argv[++i]);
    }
    if (!job && !intake && !copy)
        job = intake = copy = true;
    int qtArgc = 1;
    QApplication qtApp(qtArgc, argv);
    QTemporaryDir scratch(scratchRoot() + QStringLiteral("/quindle-window-bench-XXXXXX"));
    std::printf("Scratch folder %s\n", qPrintable(scratch.path()));
    {
        Program program;
        // One small job first: what the program pays once (the time zone
        // database behind the job's date, first paints) is not charged to
        // the first measured run.
        jobRun(program, scratch.path(), 10, 99);
        if (job)
            benchJob(program, scratch.path(), jobSizes, runs);
        if (intake)
            benchIntake(program, scratch.path(), intakeSizes, runs);
        if (copy)
            benchCopy(program, copyFolder.isEmpty() ? scratch.path() : copyFolder, moveFolder,
                      copyMib, runs);
    }
    return 0;
}
