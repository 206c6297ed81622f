#include "framework/ui/windowthreads.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace fw {

namespace {

// The pieces of a window's area are small: a few threads draw them as fast
// as many, and each kept thread takes one more of the system's tasks.
constexpr int MostPoolThreads = 2;
// A thread that was started runs at once; one that has not after this long
// was never started.
constexpr int StartWaitMs = 4000;

// Whether a thread can be started now. The probe's own place among the
// system's tasks is given back before this returns: the kernel counts a
// thread until it is reaped, a little after a join has seen it end, and
// the thread started next must not find that place still taken.
bool threadCanStart() {
    std::atomic<long> probe{0};
    try {
        std::thread([&probe] { probe = ::syscall(SYS_gettid); }).join();
    } catch (const std::system_error&) {
        return false;
    }
    const std::string task = "/proc/self/task/" + std::to_string(probe.load());
    for (int look = 0; look < 1000000 && ::access(task.c_str(), F_OK) == 0; ++look)
        std::this_thread::yield();
    return true;
}

// The platforms without a desktop of their own ask no message bus.
bool onDesktop() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

WindowThreads keepPoolThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int wanted = std::clamp(pool->maxThreadCount(), 1, MostPoolThreads);
    pool->setExpiryTimeout(-1);
    // Each helper holds its thread until all are started, so that the pool
    // starts a thread for every one rather than handing the next to one
    // that is done. What a helper touches is shared with it, so that one
    // that never runs leaves nothing behind that it would touch.
    const auto started = std::make_shared<QSemaphore>();
    const auto release = std::make_shared<QSemaphore>();
    int kept = 0;
    while (kept < wanted && threadCanStart()) {
        pool->start([started, release] {
            started->release();
            release->acquire();
        });
        if (!started->tryAcquire(1, StartWaitMs)) {
            release->release(kept);
            return WindowThreads::Lost;
        }
        ++kept;
    }
    release->release(kept);
    if (kept == 0)
        return WindowThreads::NoneToBeHad;
    // With no more threads allowed than it has, and none expiring, the pool
    // hands every later piece to a thread it already has.
    pool->setMaxThreadCount(kept);
    return WindowThreads::Kept;
}

} // namespace

WindowThreads KeepWindowThreads() {
    if (onDesktop()) {
        // The bus's thread, once started, lasts as long as the program.
        if (!threadCanStart())
            return WindowThreads::NoneToBeHad;
        QDBusConnection::sessionBus();
    }
    return keepPoolThreads();
}

} // namespace fw
