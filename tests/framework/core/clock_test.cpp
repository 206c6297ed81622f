#include "files/openfolders.h"
#include "framework/core/clock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes a file and gives its birth time; 0 where the volume keeps none.
qint64 makeFileAndTellItsBirth(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    EXPECT_GE(fd, 0);
    struct statx stx;
    const bool looked = fd >= 0 && ::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &stx) == 0;
    if (fd >= 0)
        ::close(fd);
    return looked ? fw::birthNsOf(stx) : 0;
}

constexpr qint64 Second = 1000000000;

} // namespace

// A volume cuts the clock's time down to its own grain before it stamps a
// file: a file made at or after a reading is taken for one that may have
// been, whatever the grain, and one made a grain or more before it is not.
TEST(FileClock, AFileMadeSinceAReadingIsAlwaysTakenForOne) {
    const qint64 reading = 1001 * Second + 123456789;
    struct Case {
        const char* what;
        qint64 birth;
        bool maybeSince;
    } const cases[] = {
        {"made in the reading's own tick", reading, true},
        {"made later", reading + 4000000, true},
        {"made a nanosecond before", reading - 1, false},
        {"made after it, on a volume of 100 ns", 1001 * Second + 123456700, true},
        {"made 100 ns before it, on a volume of 100 ns", 1001 * Second + 123456600, false},
        {"made after it, on a volume of 10 ms", 1001 * Second + 120000000, true},
        {"made 10 ms before it, on a volume of 10 ms", 1001 * Second + 110000000, false},
        {"made after it, on a volume of seconds", 1001 * Second, true},
        {"made after it, on a volume of two seconds", 1000 * Second, true},
        {"made two seconds before it, on a volume of two seconds", 998 * Second, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fw::mayBeMadeSince(c.birth, reading), c.maybeSince) << c.what;
}

// On a real volume: a file made just after a reading bears it or a later
// time, and one made just before the clock ticked on does not.
TEST(FileClock, TellsFilesMadeBeforeAndAfterAReadingApart) {
    QTemporaryDir dir;
    const qint64 before = makeFileAndTellItsBirth(dir.filePath("before"));
    fw::waitForFileClockTick();
    const qint64 reading = fw::fileClockNs();
    const qint64 after = makeFileAndTellItsBirth(dir.filePath("after"));
    if (before == 0 || after == 0)
        GTEST_SKIP() << "the temporary folder's volume keeps no birth times";
    EXPECT_FALSE(fw::mayBeMadeSince(before, reading));
    EXPECT_TRUE(fw::mayBeMadeSince(after, reading));
}
