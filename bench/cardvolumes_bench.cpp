// Cards and network mounts as a user meets them: fresh files on an exFAT
// image mounted through FUSE, as a camera card often is, and on sshfs to a
// private sshd on this machine. On each volume:
// - the whole run (see wholerun.h): the built program, with a remembered
//   preset that quits after the job, beside a bare rename loop on the same
//   volume (a plain rename: such volumes refuse the no-replace flag; in the
//   order of the names, the order the program's list renames them in), each
//   on a folder of its own made fresh for it; target at most 2.0x on exFAT
//   and 1.6x on sshfs;
// - on sshfs also a bare loop that renames by a hard link and the removal of
//   the old name, the fewest calls a rename that must not replace takes
//   there (the volume refuses the kernel's no-replace flag), which the
//   program's job is set against too, for what it adds of its own;
// - the same job through the main window in this process, then its Undo
//   through the Undo button; target: Undo at most 1.3x the job.
// Every figure is the median of --runs runs. A volume that cannot be had
// here (no FUSE, no tools, not root) is skipped, saying why.
//
//   bench_cardvolumes_bench [--files N] [--runs N]      (10000 files, 3 runs)

#include "benchcommon.h"
#include "support/volumes.h"
#include "wholerun.h"
#include "windowrun.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace wholerun;
using namespace windowrun;

struct Figures {
    std::vector<double> bare, job, ratio, linkLoop, linkRatio, windowJob, undo, undoRatio;
};

// The whole program on fresh files beside the bare loop (and the link loop
// where asked), all taking turns.
void wholeRuns(const QByteArray& base, int files, int run, bool byLink,
               const std::vector<std::string>& environment, Figures& f) {
    const Contender contenders[] = {
        {"bare rename loop", {BARE_RENAME_LOOP, "plain", "sorted"}, "renamed "},
        {"Quindle", {QUINDLE_BINARY, "."}, "renamed "},
        {"bare link loop", {BARE_RENAME_LOOP, "link", "sorted"}, "renamed "},
    };
    const int count = byLink ? 3 : 2;
    double seconds[3] = {};
    for (int turn = 0; turn < count; ++turn) {
        const int k = (turn + run) % count;
        const QByteArray folder = base + "/run-" + QByteArray::number(run * 3 + k);
        makeFiles(folder, files);
        seconds[k] = runIn(contenders[k], folder, environment, IN_CREATE | IN_DELETE).seconds;
        if (countNames(folder, contenders[k].renamedPrefix) != files)
            qFatal("%s did not rename every file", contenders[k].name);
        removeFolder(folder);
    }
    f.bare.push_back(seconds[0]);
    f.job.push_back(seconds[1]);
    f.ratio.push_back(seconds[1] / seconds[0]);
    if (byLink) {
        f.linkLoop.push_back(seconds[2]);
        f.linkRatio.push_back(seconds[1] / seconds[2]);
    }
}

// The same job through the main window, then its Undo through the Undo
// button.
void windowJobAndUndo(Program& program, const QByteArray& base, int files, int run, Figures& f) {
    const QByteArray folder = base + "/window-" + QByteArray::number(run);
    makeFiles(folder, files);
    const QString path = QFile::decodeName(folder);
    MainWindow& main = program.main();
    const LoopRun job = indexJob(main, path, files);
    if (countNames(folder, "renamed ") != files)
        qFatal("the job did not rename every file");
    const LoopRun undo =
        runOnEventLoop([&] { main.UndoButton().Push(); }, [&] { return !main.JobRunning(); });
    if (countNames(folder, "photo ") != files || !main.Journal().isEmpty())
        qFatal("Undo did not take every file back");
    removeFolder(folder);
    f.windowJob.push_back(job.seconds);
    f.undo.push_back(undo.seconds);
    f.undoRatio.push_back(undo.seconds / job.seconds);
}

void benchVolume(const char* name, const QString& root, double target, bool byLink, int files,
                 int runs, const std::vector<std::string>& environment, Program& program) {
    const QByteArray base = QFile::encodeName(root);
    Figures f;
    for (int run = 0; run < runs; ++run) {
        wholeRuns(base, files, run, byLink, environment, f);
        if (byLink)
            std::printf("  run %d on %s: bare link loop %8.1f ms, %5.2f the bare rename loop; "
                        "Quindle %5.2f the link loop\n",
                        run + 1, name, f.linkLoop.back() * 1e3, f.linkLoop.back() / f.bare.back(),
                        f.linkRatio.back());
        windowJobAndUndo(program, base, files, run, f);
        std::printf("  run %d on %s: bare loop %8.1f ms, Quindle %8.1f ms, ratio %5.2f; "
                    "window: job %8.1f ms, Undo %8.1f ms, Undo/job %5.2f\n",
                    run + 1, name, f.bare.back() * 1e3, f.job.back() * 1e3, f.ratio.back(),
                    f.windowJob.back() * 1e3, f.undo.back() * 1e3, f.undoRatio.back());
        std::fflush(stdout);
    }
    std::printf("%7d files on %s, median of %d: bare loop %8.1f ms, Quindle %8.1f ms, "
                "ratio %5.2f (target at most %.1f); Undo/job %5.2f (target at most 1.3)\n",
                files, name, runs, median(f.bare) * 1e3, median(f.job) * 1e3, median(f.ratio),
                target, median(f.undoRatio));
    if (byLink)
        std::printf("%7d files on %s, median of %d: bare link loop %8.1f ms; Quindle %5.2f the "
                    "link loop\n",
                    files, name, runs, median(f.linkLoop) * 1e3, median(f.linkRatio));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    int files = 10000;
    int runs = 3;
    if (!filesAndRuns(argc, argv, files, runs))
        return 2;
    int qtArgc = 1;
    QApplication qtApp(qtArgc, argv);
    QTemporaryDir prefs;
    QTemporaryDir runtime;
    QTemporaryDir work(scratchRoot() + QStringLiteral("/quindle-cards-XXXXXX"));
    if (!prefs.isValid() || !runtime.isValid() || !work.isValid())
        qFatal("no scratch folder");
    writeQuittingPreset(prefs.path());
    const std::vector<std::string> environment = programEnvironment(prefs.path(), runtime.path());
    std::printf("Cards and network mounts: %d fresh files, first rename to exit, median of %d "
                "runs, beside a bare rename loop on the same volume\n",
                files, runs);
    std::fflush(stdout);
    Program program;

    const QString card = work.path() + "/card";
    volumes::LoopVolume exfat;
    if (!QDir().mkpath(card))
        qFatal("cannot make %s", qPrintable(card));
    if (const QString why = exfat.mountExfat(card); !why.isEmpty())
        std::printf("exFAT through FUSE skipped: %s\n", qPrintable(why));
    else
        benchVolume("exFAT through FUSE", card, 2.0, false, files, runs, environment, program);
    exfat.unmount();

    const QString remote = work.path() + "/remote";
    const QString mounted = work.path() + "/sshfs";
    volumes::SshfsVolume sshfs;
    if (!QDir().mkpath(remote) || !QDir().mkpath(mounted))
        qFatal("cannot make the sshfs folders");
    if (const QString why = sshfs.mount(remote, mounted); !why.isEmpty())
        std::printf("sshfs skipped: %s\n", qPrintable(why));
    else
        benchVolume("sshfs", mounted, 1.6, true, files, runs, environment, program);
    return 0;
}
