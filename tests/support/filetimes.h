#pragma once

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <time.h>

// File times compared and shown as the kernel keeps them: seconds, negative
// before 1970, and nanoseconds.
inline bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

inline void PrintTo(const timespec& t, std::ostream* os) {
    *os << t.tv_sec << " s + " << t.tv_nsec << " ns";
}

// A file's modification time set and read by the kernel's own calls, past
// the code under test; no time (UTIME_OMIT) where it cannot be read.
inline bool setModificationTime(const QString& path, const timespec& when) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, when};
    return ::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

inline timespec modificationTimeOf(const QString& path) {
    struct stat st;
    if (::lstat(path.toLocal8Bit().constData(), &st) != 0)
        return {0, UTIME_OMIT};
    return st.st_mtim;
}

// Times that a millisecond count, or 32 bits of seconds, cannot hold, each
// with a fraction of a second: before 1970, just before it, after 2038, and
// past what 64 bits of nanoseconds hold.
struct FarTime {
    const char* what;
    timespec time;
};
inline const FarTime FarTimes[] = {
    {"1965-04-29 11:00:00.25", {-147531600, 250000000}},
    {"1969-12-31 23:59:59.25", {-1, 250000000}},
    {"1950-06-15 12:00:00.000000001", {-616852800, 1}},
    {"2038-01-19 03:14:08.5", {2147483648, 500000000}},
    {"2100-01-01 00:00:00.123456789", {4102444800, 123456789}},
    {"2300-01-01 00:00:00.5", {10413792000, 500000000}},
};
