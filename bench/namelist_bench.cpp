// Reading and splitting a name list must stay linear in the number of names:
// a job over 100,000 files reads a list of 100,000 names.
#include "naming/namelist.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Times two ways of getting a name list, reading it from a file and splitting it out of one
// string, at 1,000 to 1,000,000 names in steps of ten. Both benchmarks build their input before
// the timed loop, so only the call under test is measured, and hand the count to SetComplexityN,
// from which the library fits the times to a straight line.
QString writeList(const QTemporaryDir& dir, int64_t count) {
    QByteArray content;
    for (int64_t i = 0; i < count; ++i)
        content += "Holiday 2009: Photo number " + QByteArray::number(qlonglong(i)) + '\n';
    const QString path = dir.filePath(QStringLiteral("names-%1.txt").arg(count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

void BM_GetNameList(benchmark::State& state) {
    // The folder and the list in it are deleted with dir, so dir has to outlive the timed loop.
    QTemporaryDir dir;
    const QString path = writeList(dir, state.range(0));
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the name list");
        return;
    }
    const fw::FolderItem file(path);
    for (auto _ : state) {
        std::optional<QStringList> names = naming::GetNameList(file, 2);
        benchmark::DoNotOptimize(names);
    }
    state.SetComplexityN(state.range(0));
}

void BM_SplitNameList(benchmark::State& state) {
    QString content;
    for (int64_t i = 0; i < state.range(0); ++i)
        content += QStringLiteral("Holiday 2009: Photo number %1,").arg(i);
    for (auto _ : state) {
        QStringList names = naming::splitNameList(content, 0);
        benchmark::DoNotOptimize(names);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_GetNameList)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SplitNameList)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
