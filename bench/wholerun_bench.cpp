// A whole run as a user meets it, side by side with the command-line
// renamers: the built program started on a folder of fresh files with a
// remembered index preset that quits after the job, a bare renameat2 loop in
// C over the same kind of folder, and mmv and perl rename where they are
// installed. The contenders take turns, each on a folder of its own made
// fresh for it on tmpfs, and every figure is the median of --runs runs.
//
// Each one's time runs from its first rename to its exit: the folder is
// watched for its first move (inotify, the watch dropped as soon as it fires,
// so the renames after it cost nothing extra), the end is the process's exit
// as its pid descriptor reports it. So the program's fixed start (its start
// timer, its walk and list fill) does not blur the figure, and no contender
// is timed otherwise than the others. Each time is then set as a ratio to the
// bare loop's. Each one's peak memory is the kernel's maxrss of its process
// (wait4); for the program, the peak per file is taken beyond the program
// started on a single file.
//
//   bench_wholerun_bench [--files N] [--runs N]
//   QUINDLE_BENCH_FILES=1000000 make bench       (100000 files by default)

#include "benchcommon.h"
#include "wholerun.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace wholerun;

struct Totals {
    std::vector<double> seconds, wall, ratio, peakMiB;
};

} // namespace

int main(int argc, char** argv) {
    int files = 100000;
    int runs = 5;
    if (const char* env = std::getenv("QUINDLE_BENCH_FILES"))
        files = std::atoi(env);
    if (!filesAndRuns(argc, argv, files, runs))
        return 2;

    QTemporaryDir scratch(scratchRoot() + QStringLiteral("/quindle-wholerun-XXXXXX"));
    QTemporaryDir prefs;
    QTemporaryDir runtime;
    if (!scratch.isValid() || !prefs.isValid() || !runtime.isValid())
        qFatal("no scratch folder");
    writeQuittingPreset(prefs.path());
    const QByteArray base = QFile::encodeName(scratch.path());

    const std::vector<std::string> environment = programEnvironment(prefs.path(), runtime.path());

    std::vector<Contender> contenders{
        {"bare renameat2 loop", {BARE_RENAME_LOOP}, "renamed "},
        {"Quindle", {QUINDLE_BINARY, "."}, "renamed "},
    };
    if (installed("/usr/bin/mmv"))
        contenders.push_back(
            {"mmv", {"/usr/bin/mmv", "photo *.jpg", "renamed #1.jpg"}, "renamed "});
    if (installed("/usr/bin/file-rename"))
        contenders.push_back(
            {"perl rename", {"/usr/bin/file-rename", "s/^photo /renamed /"}, "renamed ", true});

    std::printf("Whole run on %d fresh files in %s, first rename to exit, median of %d runs; "
                "ratio to the bare renameat2 loop (target: Quindle at most 1.5x at 100000 "
                "files, 1.6x at 1000000, faster than mmv and perl rename)\n",
                files, base.constData(), runs);
    std::fflush(stdout);

    std::vector<Totals> totals(contenders.size());
    std::vector<double> quindleAlone;
    int folderNumber = 0;
    for (int run = 0; run < runs; ++run) {
        // The program on a single file: the peak of the program itself.
        {
            const QByteArray folder = base + "/single-" + QByteArray::number(folderNumber++);
            makeFiles(folder, 1);
            quindleAlone.push_back(double(runIn(contenders[1], folder, environment).peakKiB));
            removeFolder(folder);
        }
        // Each run starts with another contender, so that none always
        // follows the same one; the ratios are taken once the run is over.
        std::vector<RunFigures> figures(contenders.size());
        for (size_t turn = 0; turn < contenders.size(); ++turn) {
            const size_t k = (turn + size_t(run)) % contenders.size();
            const QByteArray folder = base + "/run-" + QByteArray::number(folderNumber++);
            makeFiles(folder, files);
            const RunFigures f = runIn(contenders[k], folder, environment);
            if (countNames(folder, contenders[k].renamedPrefix) != files)
                qFatal("%s did not rename every file", contenders[k].name);
            removeFolder(folder);
            figures[k] = f;
        }
        const double bare = figures[0].seconds;
        for (size_t k = 0; k < contenders.size(); ++k) {
            const RunFigures& f = figures[k];
            totals[k].seconds.push_back(f.seconds);
            totals[k].wall.push_back(f.wall);
            totals[k].ratio.push_back(f.seconds / bare);
            totals[k].peakMiB.push_back(double(f.peakKiB) / 1024);
            std::printf("  run %d %-20s %9.1f ms (whole process %9.1f ms), ratio %5.2f, "
                        "peak %7.1f MiB\n",
                        run + 1, contenders[k].name, f.seconds * 1e3, f.wall * 1e3,
                        f.seconds / bare, double(f.peakKiB) / 1024);
            std::fflush(stdout);
        }
    }
    for (size_t k = 0; k < contenders.size(); ++k)
        std::printf("%7d files, median: %-20s %9.1f ms (%.2f us a file), ratio %5.2f, "
                    "peak %7.1f MiB (whole process %9.1f ms)\n",
                    files, contenders[k].name, median(totals[k].seconds) * 1e3,
                    median(totals[k].seconds) / files * 1e6, median(totals[k].ratio),
                    median(totals[k].peakMiB), median(totals[k].wall) * 1e3);
    const double alone = median(quindleAlone) * 1024;
    const double full = median(totals[1].peakMiB) * 1024 * 1024;
    std::printf("%7d files: Quindle's peak beyond the program on one file: %.0f bytes a file "
                "(target at most 250)\n",
                files, (full - alone) / (files - 1));
    return 0;
}
