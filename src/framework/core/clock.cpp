#include "framework/core/clock.h"

#include <limits>
#include <time.h>

namespace fw {

namespace {
QDateTime& fixedNow() {
    static QDateTime value;
    return value;
}

constexpr qint64 NsPerSecond = 1000000000;

qint64 nsOf(const timespec& t) {
    return qint64(t.tv_sec) * NsPerSecond + t.tv_nsec;
}

qint64 read(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return nsOf(t);
}

void nap(qint64 ns) {
    const timespec t{time_t(ns / NsPerSecond), long(ns % NsPerSecond)};
    ::nanosleep(&t, nullptr);
}
} // namespace

QDateTime now() {
    return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime();
}

void setNowForTests(const QDateTime& fixed) {
    fixedNow() = fixed;
}

timespec nowExactly() {
    if (fixedNow().isValid())
        return fileTimeOf(fixedNow());
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

qint64 orderedNsOf(const timespec& t) {
    constexpr qint64 Latest = std::numeric_limits<qint64>::max();
    constexpr qint64 Earliest = std::numeric_limits<qint64>::min();
    if (t.tv_sec > Latest / NsPerSecond ||
        (t.tv_sec == Latest / NsPerSecond && t.tv_nsec > Latest % NsPerSecond))
        return Latest;
    // Nanoseconds are never negative: the earliest whole second is enough.
    if (t.tv_sec < Earliest / NsPerSecond)
        return Earliest;
    return nsOf(t);
}

// Seconds are rounded down, before 1970 too: the kernel refuses negative
// nanoseconds.
timespec fileTimeOf(const QDateTime& date) {
    if (!date.isValid())
        return NoFileTime;
    const qint64 ms = date.toMSecsSinceEpoch();
    const qint64 seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    return {time_t(seconds), long(ms - seconds * 1000) * 1000000};
}

QDateTime dateOf(const timespec& time) {
    if (!isFileTime(time))
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000);
}

qint64 fileClockNs() {
    return read(CLOCK_REALTIME_COARSE);
}

void waitForFileClockTick() {
    const qint64 start = read(CLOCK_REALTIME);
    timespec resolution{};
    ::clock_getres(CLOCK_REALTIME_COARSE, &resolution);
    const qint64 tick = nsOf(resolution);
    // Asleep until about the next tick, then in short naps until the coarse
    // clock has caught up; a clock that never did would end the wait after
    // a tenth of a second.
    const qint64 left = start + tick - read(CLOCK_REALTIME);
    if (left > 0 && left <= tick)
        nap(left);
    constexpr qint64 Nap = 50000;
    for (int naps = 0; fileClockNs() <= start && naps < 2000; ++naps)
        nap(Nap);
}

bool mayBeMadeSince(qint64 birthNs, qint64 readingNs) {
    qint64 grain = 1;
    while (grain < NsPerSecond && birthNs % (grain * 10) == 0)
        grain *= 10;
    if (grain == NsPerSecond && birthNs % (2 * NsPerSecond) == 0)
        grain = 2 * NsPerSecond;
    const qint64 cut = readingNs - ((readingNs % grain) + grain) % grain;
    return birthNs >= cut;
}

} // namespace fw
