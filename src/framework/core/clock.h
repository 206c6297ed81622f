#pragma once

#include <QDateTime>

namespace fw {

// The program's clock. Tests fix it so that date and time stamps are known.
QDateTime now();
void setNowForTests(const QDateTime& fixed); // an invalid QDateTime resets it

// The clock the kernel stamps the times of files from, at its coarsest: its
// coarse clock, which moves on at each tick of a few milliseconds;
// nanoseconds since the epoch. The kernel stamps a file with that clock, or
// with a finer time that is never behind it, so a file made after a reading
// bears that time or a later one (short of the clock being set back). But so
// may a file made shortly before the reading: the coarse clock lags the
// true time by up to a tick, at times more.
qint64 fileClockNs();
// Waits until the file clock has passed the true time of the call, a tick
// or two: no file made before the call bears a reading taken after it.
void waitForFileClockTick();
// Whether a file whose birth time is birthNs may have been made at or after
// a reading of the file clock. A file system keeps times to a grain of its
// own (a nanosecond, 100 ns, 10 ms, a second, two), cutting the clock's time
// down to it; the reading is cut down alike, to the coarsest grain the birth
// time may have been cut to. So a file made after the reading always may
// have been, and one made a tick or more before it, on a volume whose grain
// is finer than a tick, may not.
bool mayBeMadeSince(qint64 birthNs, qint64 readingNs);

} // namespace fw
