// Folder intake of a dropped tree (walk, sort, list fill, count text) against
// a bare readdir walk of the same tree, at 1k, 10k and 100k files. The
// target: the intake within 3x the bare walk. Trees live in /dev/shm when
// it is there, so the disk does not dominate either side.

#include "benchcommon.h"

#include "mainwindow/batchintake.h"

#include "framework/ui/listbox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <dirent.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int FilesPerFolder = 100;
constexpr int FoldersPerGroup = 10;
const std::vector<int> Sizes{1000, 10000, 100000};

std::unique_ptr<QTemporaryDir>& scratch() {
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir)
        dir = std::make_unique<QTemporaryDir>(scratchRoot() +
                                              QStringLiteral("/quindle-intake-XXXXXX"));
    return dir;
}

// A tree of n files: groups of ten folders of a hundred files each. The
// numbers in the names are scrambled so the sort has real work to do.
QString treeOf(int n) {
    const QString root = scratch()->path() + QStringLiteral("/tree-%1").arg(n);
    if (QDir(root).exists())
        return root;
    for (int i = 0; i < n; ++i) {
        const int folder = i / FilesPerFolder;
        const QString dir = root + QStringLiteral("/group %1/folder %2")
                                       .arg(folder / FoldersPerGroup)
                                       .arg(folder % FoldersPerGroup);
        if (i % FilesPerFolder == 0 && !QDir().mkpath(dir))
            qFatal("cannot make %s", qPrintable(dir));
        const unsigned scrambled = (unsigned(i) * 2654435761u) % 1000003u;
        const QString name =
            (i % 3 ? QStringLiteral("Photo %1.jpg") : QStringLiteral("photo %1.JPG"))
                .arg(scrambled, 7, 10, QLatin1Char('0'));
        QFile file(dir + u'/' + name);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot make %s", qPrintable(file.fileName()));
    }
    return root;
}

int64_t bareWalk(const std::string& root) {
    int64_t files = 0;
    std::vector<std::string> pending{root};
    while (!pending.empty()) {
        const std::string path = std::move(pending.back());
        pending.pop_back();
        DIR* dir = ::opendir(path.c_str());
        if (!dir)
            continue;
        while (const dirent* entry = ::readdir(dir)) {
            const char* n = entry->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            if (entry->d_type == DT_DIR)
                pending.push_back(path + '/' + n);
            else
                ++files;
        }
        ::closedir(dir);
    }
    return files;
}

void BM_BareReaddirWalk(benchmark::State& state) {
    const std::string root = QFile::encodeName(treeOf(int(state.range(0)))).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareWalk(root));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What a drop of the tree's folder does, up to the rows in the list.
void BM_FolderIntake(benchmark::State& state) {
    const QString root = treeOf(int(state.range(0)));
    FileBatch batch;
    DropBuffer drop;
    int32_t count = 0;
    BatchIntake intake(batch, count);
    fw::ListBox list;
    list.setColumnCount(3);
    list.setColumnWidths({24, 268, 268});
    list.resize(575, 144);
    IntakeOptions options;
    options.SubFolderStatus = true;
    QString status;
    for (auto _ : state) {
        const IntakeOutcome outcome = intake.dropOnWindow(drop, {root}, options);
        std::vector<fw::RowPicture> pictures;
        pictures.reserve(size_t(batch.count()));
        for (int i = 0; i < batch.count(); ++i)
            pictures.push_back(batch.isFolder(i) ? fw::RowPicture::Folder
                                                 : fw::RowPicture::Document);
        list.setRows({}, std::move(pictures));
        list.setOwnedColumn(1, [&batch](int row) { return batch.DateiNameListeArray(row); });
        list.setScrollPosition(list.ListCount());
        status = outcome.statusText.value_or(QString());
        benchmark::DoNotOptimize(status);
    }
    if (count != state.range(0))
        state.SkipWithError("the intake did not take every file");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_BareReaddirWalk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderIntake)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration, for the ratio table at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nfolder intake / bare readdir walk (target: at most 3x)\n");
    for (int n : Sizes) {
        const auto bare = reporter.seconds.find("BM_BareReaddirWalk/" + std::to_string(n));
        const auto ours = reporter.seconds.find("BM_FolderIntake/" + std::to_string(n));
        if (bare == reporter.seconds.end() || ours == reporter.seconds.end() || bare->second <= 0)
            continue;
        std::printf("%7d files: %8.2f ms vs %8.2f ms  ratio %.2f\n", n, ours->second * 1e3,
                    bare->second * 1e3, ours->second / bare->second);
    }
    benchmark::Shutdown();
    scratch().reset();
    return 0;
}
