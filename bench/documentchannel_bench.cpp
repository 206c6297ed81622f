// The running instance takes in a forwarded message in time linear in its
// size, however small the pieces it arrives in: a launch with 100,000 files
// sends several megabytes.
#include "framework/ui/documentchannel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <future>

namespace {

void BM_ReceiveForwardedPaths(benchmark::State& state) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("channel"));
    fw::DocumentChannel channel;
    qsizetype received = 0;
    if (!channel.Listen(name, [&](const QStringList& paths) { received += paths.size(); })) {
        state.SkipWithError("cannot listen");
        return;
    }
    // Paths of about 200 bytes each, as a deep photo folder has them.
    const QString path = QStringLiteral("/home/user/Pictures/") + QString(80, u'p');
    const QStringList paths(qsizetype(state.range(0)), path);
    for (auto _ : state) {
        std::future<bool> sent = std::async(
            std::launch::async, [&] { return fw::DocumentChannel::Forward(name, paths); });
        while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!sent.get())
            state.SkipWithError("not acknowledged");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * path.size() * 2);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReceiveForwardedPaths)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
