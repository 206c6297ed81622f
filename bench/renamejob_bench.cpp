// The rename job against the plain system calls it is built on, on tmpfs
// where there is one: an in-place job against a bare renameat2 loop over the
// same files, a copy job against cp, and Undo against the job. Each run
// prints the ratios it measured; the targets are a job within 2x the bare
// loop, linear in the number of files, and Undo within 2x the job.

#include "benchcommon.h"

#include "mainwindow/folderwalk.h"
#include "renamejob/posixfileops.h"
#include "renamejob/renamebuttonclass.h"
#include "renamejob/undojob.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

// Measures the rename job, its copy variant and Undo next to plain renameat2 and cp runs, and
// prints how the times compare. A job benchmark makes a fresh batch of files, has fillHost load it
// into a BenchHost, which takes the main window's place, and lets runOnEventLoop drive the job to
// its end. Times go into the map behind seconds(), under names such as "job/1000", and the loop's
// waits into loopGapsMs(); printRatios reads both once the benchmarks have finished. Where a
// checked step fails the program aborts, so no ratios are printed.
std::map<std::string, double>& seconds() {
    static std::map<std::string, double> s;
    return s;
}

// The longest wait of the event loop for its next turn, by run.
std::map<std::string, double>& loopGapsMs() {
    static std::map<std::string, double> g;
    return g;
}

// A main window that shows nothing and answers nothing: the job's own cost.
class BenchHost : public JobHost {
public:
    RenameSettings settings;
    QStringList names, paths, none;
    int32_t anzahl = 0;
    UndoJournal journal;

    RenameSettings& Settings() override { return settings; }
    QString DateiNameListeArray(int32_t row) const override { return names.at(row); }
    QString DateiPfadListeArray(int32_t row) const override { return paths.at(row); }
    // Every row lies in the batch's one folder, as the intake's walk saw
    // it, with the inode number the folder's listing gave it.
    fw::FolderTrail folder;
    // Filled in step with names and paths, so one row number means the same file in all three.
    std::vector<ino_t> inodes;
    fw::FolderTrail rowFolder(int32_t) const override { return folder; }
    ino_t rowListedInode(int32_t row) const override { return inodes[size_t(row)]; }
    const QStringList& ImportFileListArray() const override { return none; }
    QString TempPrefixZu() const override { return {}; }
    QString TempSuffixZu() const override { return {}; }
    int32_t& AnzahlDatei() override { return anzahl; }
    UndoJournal& Journal() override { return journal; }
    NamingBlocks namingBlocks() override { return {}; }
    void setStageLamp(StageLamp, bool) override {}
    void setJobProgress(qint64, qint64) override {}
    void showReady() override {}
    void setListCell(int32_t, int, const QString&) override {}
    void scrollListByOne() override {}
    void setJobControls(const JobControls&) override {}
    void clearBatch() override {}
    void UpdateFolder(const QString&) override {}
    void CreatName() override {}
    void SavePreSetForLastIDX() override {}
    void quitApplication(bool) override {}
    // The questions below are resolved before the call returns, so a run never waits for a user.
    void askForFolder(fw::Awaitable<QString> chosen) override { chosen.resolve({}); }
    void askYesNo(const QString&, fw::Awaitable<bool> yes) override { yes.resolve(true); }
    void askReplace(const QString&, const QString&, fw::Awaitable<ReplaceAnswer> a) override {
        a.resolve(ReplaceAnswer::Cancel);
    }
    void showMessage(const QString&, MessageIcon, fw::Awaitable<bool> closed) override {
        closed.resolve(true);
    }
};

// Owns the files on disk: they are deleted with dir, so a batch must live until the job and its
// Undo are done. The paths are plain strings and keep nothing alive.
struct Batch {
    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
    QStringList paths;
};

Batch makeBatch(int n, qint64 bytes = 0) {
    Batch b;
    b.dir =
        std::make_unique<QTemporaryDir>(scratchRoot() + QStringLiteral("/quindle-bench-XXXXXX"));
    // The files lie one level down, which leaves room beside them for the target folders of the
    // copy benchmark.
    b.folder = b.dir->path() + QStringLiteral("/src");
    QDir().mkpath(b.folder);
    const QByteArray content(bytes, 'x');
    for (int i = 0; i < n; ++i) {
        const QString path = b.folder + QStringLiteral("/file%1.dat").arg(i);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            std::abort();
        b.paths << path;
    }
    return b;
}

// Runs a job or Undo on a real event loop, noting the longest time the loop
// had to wait for its next turn.
template <class Job> double runOnEventLoop(Job& job, const std::string& name) {
    // The entry starts at 0 and keeps the maximum if a name is run again. The reference stays good
    // while other entries are added, since a std::map does not move its elements.
    double& longestLoopGapMs = loopGapsMs()[name];
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QElapsedTimer gap;
    gap.start();
    QTimer tick;
    // With an interval of 0 the timer fires on every turn of the loop, so the time between two
    // ticks is what the loop spent on other work.
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The gap is taken before the check for the end, so the job's last stretch of work counts
        // too.
        longestLoopGapMs = std::max(longestLoopGapMs, gap.nsecsElapsed() / 1e6);
        gap.restart();
        if (!job.isRunning())
            loop.quit();
    });
    // Both clocks are already running here, so work done inside Run() itself is part of the total
    // and of the first gap. If the job is over by the time Run() returns, the first tick ends the
    // loop.
    if (!job.Run())
        std::abort();
    tick.start();
    loop.exec();
    return clock.nsecsElapsed() / 1e9;
}

void fillHost(BenchHost& host, const Batch& b) {
    host.settings.RenameMenuIndex = QStringLiteral("0");
    host.settings.NamePrefix = QStringLiteral("renamed_");
    host.settings.NameNummerFormat = QStringLiteral("000000");
    host.settings.NameIncrement = 1;
    // Rows take the order in which the walk hands over the entries, which need not be that of
    // b.paths; only the two counts are compared. The folder is set again for each entry, which is
    // harmless because a batch has just one.
    const bool read =
        FolderWalk::visibleEntries(fw::FolderItem(b.folder), [&](const FolderWalk::Item& item) {
            host.names << item.name();
            host.paths << item.path();
            host.inodes.push_back(item.listedInode);
            host.folder = item.folder;
        });
    if (!read || host.paths.size() != b.paths.size())
        std::abort();
    host.anzahl = int32_t(b.paths.size());
}

// Writers and printRatios must use the same word and number: key("job", 1000) gives "job/1000",
// and a different word would make the result look as if it had not been run.
std::string key(const char* what, int64_t n) {
    return std::string(what) + "/" + std::to_string(n);
}

void BM_BareRenameat2(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        Batch b = makeBatch(n);
        std::vector<QByteArray> from, to;
        for (int i = 0; i < n; ++i) {
            from.push_back(QFile::encodeName(b.paths[i]));
            // Padded with zeros to six digits, so i = 42 gives "renamed_000042.dat".
            to.push_back(QFile::encodeName(
                b.folder + QStringLiteral("/renamed_%1.dat").arg(i, 6, 10, QChar(u'0'))));
        }
        // The clock starts only after the files are made and the names encoded, so the baseline
        // holds little but the system calls.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i)
            if (::renameat2(AT_FDCWD, from[i].constData(), AT_FDCWD, to[i].constData(),
                            RENAME_NOREPLACE) != 0)
                std::abort();
        const double t =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(t);
        seconds()[key("bare", n)] = t;
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_InPlaceJob(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        Batch b = makeBatch(n);
        BenchHost host;
        fillHost(host, b);
        PosixFileOps ops;
        RenameButtonClass job(host, ops);
        const double t = runOnEventLoop(job, key("job", n));
        // Guards against timing a job that did less than its work: the journal must hold one entry
        // per file and the last must not be skipped. The count is compared first, so at(n - 1) is
        // reached only when that entry exists.
        if (host.journal.count() != n || host.journal.at(n - 1).skipped)
            std::abort();
        state.SetIterationTime(t);
        seconds()[key("job", n)] = t;
        // Undo is timed only on the largest batch. It needs the same host, whose journal the job
        // has just filled, and must leave that journal empty. Its time goes into seconds() alone,
        // so the benchmark's own figure stays that of the job.
        if (n == 100000) {
            UndoJob undo(host, ops);
            seconds()[key("undo", n)] = runOnEventLoop(undo, key("undo", n));
            if (!host.journal.isEmpty())
                std::abort();
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_CopyJobVsCp(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        Batch b = makeBatch(n, 4096);
        const QString cpTarget = b.dir->path() + QStringLiteral("/cp");
        const QString jobTarget = b.dir->path() + QStringLiteral("/job");
        QDir().mkpath(cpTarget);
        QDir().mkpath(jobTarget);

        // The "--" ends cp's options, so what follows is read as paths. The time taken for cp
        // includes starting its process.
        QStringList args{QStringLiteral("--")};
        args << b.paths << cpTarget;
        QElapsedTimer cpClock;
        cpClock.start();
        if (QProcess::execute(QStringLiteral("cp"), args) != 0)
            std::abort();
        seconds()[key("cp", n)] = cpClock.nsecsElapsed() / 1e9;

        BenchHost host;
        fillHost(host, b);
        // These two settings come on top of those from fillHost and turn the in-place job into a
        // copy into its own empty folder.
        host.settings.UseCopyFile = true;
        host.settings.DefaultTargetFolder = jobTarget;
        PosixFileOps ops;
        RenameButtonClass job(host, ops);
        const double t = runOnEventLoop(job, key("copy", n));
        state.SetIterationTime(t);
        seconds()[key("copy", n)] = t;
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// One iteration per size, because each makes its whole batch anew and the library would otherwise
// repeat it to gather enough time. Manual time makes it report what SetIterationTime was given,
// leaving out the set-up. The sizes here and below must match those that printRatios looks up.
BENCHMARK(BM_BareRenameat2)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InPlaceJob)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyJobVsCp)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void printRatios() {
    auto& s = seconds();
    std::printf("\nRename job ratios (scratch folder %s)\n", qPrintable(scratchRoot()));
    for (int n : {1000, 10000, 100000}) {
        // A size may be missing when the command line filters the benchmarks. It is looked up with
        // count() because indexing would add an entry of 0 and lead to a division by it.
        if (!s.count(key("job", n)) || !s.count(key("bare", n)))
            continue;
        // For the time per file, 0.5 s over 100,000 files comes to 0.5 / 100000 * 1e6 = 5 us.
        std::printf(
            "  in place, %6d files: job %.3f s, renameat2 loop %.3f s, ratio %.2f (target <= 2), "
            "%.2f us per file\n",
            n, s[key("job", n)], s[key("bare", n)], s[key("job", n)] / s[key("bare", n)],
            s[key("job", n)] / n * 1e6);
    }
    // Testing for the copy is enough, since cp's time is stored earlier in the same iteration;
    // likewise Undo's time below implies the job's.
    for (int n : {1000, 10000})
        if (s.count(key("copy", n)))
            std::printf("  copy,     %6d files: job %.3f s, cp %.3f s, ratio %.2f\n", n,
                        s[key("copy", n)], s[key("cp", n)], s[key("copy", n)] / s[key("cp", n)]);
    if (s.count(key("undo", 100000)))
        std::printf("  Undo of the 100000-file job: %.3f s, job %.3f s, ratio %.2f (target <= 2)\n",
                    s[key("undo", 100000)], s[key("job", 100000)],
                    s[key("undo", 100000)] / s[key("job", 100000)]);
    for (const auto& [run, gap] : loopGapsMs())
        std::printf("  longest wait of the event loop in %s: %.1f ms (Escape needs <= 100)\n",
                    run.c_str(), gap);
}

// One small job first, so that what a program pays once (the time zone
// database behind the job's date, the first allocations) is not charged to
// the smallest batch.
void warmUp() {
    Batch b = makeBatch(10);
    BenchHost host;
    fillHost(host, b);
    PosixFileOps ops;
    RenameButtonClass job(host, ops);
    runOnEventLoop(job, "warm-up");
    // runOnEventLoop records only the gap and returns the time, which is dropped here, so this is
    // the one trace to remove before the report.
    loopGapsMs().erase("warm-up");
}

} // namespace

int main(int argc, char** argv) {
    // The application object has to exist before warmUp, which already runs an event loop and a
    // timer.
    QCoreApplication app(argc, argv);
    warmUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
