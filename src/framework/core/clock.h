#pragma once

#include <QDateTime>

#include <sys/stat.h>
#include <time.h>

namespace fw {

// The program's clock. Tests fix it so that date and time stamps are known.
QDateTime now();
void setNowForTests(const QDateTime& fixed); // an invalid QDateTime resets it

// A file's time as the kernel keeps and takes it: whole seconds since the
// epoch, negative before 1970, and the nanoseconds past them, never negative
// and below a second, so that a time of any year the volume keeps goes to a
// file and back exactly. UTIME_OMIT in place of the nanoseconds stands for no
// time, which leaves a file's own as it is.
inline constexpr timespec NoFileTime{0, UTIME_OMIT};
inline bool isFileTime(const timespec& t) {
    return t.tv_nsec >= 0 && t.tv_nsec < 1000000000;
}
// A file time as nanoseconds since the epoch, for telling which of two is
// later: one beyond what that holds (after 2262, before 1677) counts as the
// latest or the earliest there is, never wrapped round into another.
qint64 orderedNsOf(const timespec& t);
// The program's clock to the nanosecond, as a file takes it; the clock fixed
// by a test gives its time.
timespec nowExactly();
// A date, which holds milliseconds, as a file time; an invalid date is no
// time. And a file time as a date, cut down to its millisecond.
timespec fileTimeOf(const QDateTime& date);
QDateTime dateOf(const timespec& time);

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
