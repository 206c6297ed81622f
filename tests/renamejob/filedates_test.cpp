#include "renamejobfixture.h"

#include "faultyfileops.h"
#include "renamejob/jobtexts.h"
#include "support/filetimes.h"

#include "framework/core/clock.h"

#include <QDateTime>

namespace {

// The program's clock fixed at that time while it lives.
class FixedClock {
public:
    explicit FixedClock(const char* isoTime) {
        fw::setNowForTests(QDateTime::fromString(QString::fromLatin1(isoTime), Qt::ISODateWithMs));
    }
    ~FixedClock() { fw::setNowForTests(QDateTime()); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

} // namespace

// With the job's date on, every placed file takes the job's time and Undo
// gives each its own back to the nanosecond, before 1970 and after 2038
// alike, however it was placed: a time before 1970 with a fraction of a
// second used to be refused (its nanoseconds came out negative), and any
// other came back cut to the millisecond. A copy takes the job's date and
// leaves its source's own.
TEST_F(RenameJob, FarDatesGoToTheFilesAndComeBackExactly) {
    const struct {
        const char* what;
        const char* at;
        timespec time;
    } clocks[] = {
        {"a clock before 1970", "1965-04-29T11:00:00.250Z", {-147531600, 250000000}},
        {"a clock just before 1970", "1969-12-31T23:59:59.250Z", {-1, 250000000}},
        {"a clock after 2038", "2038-01-19T03:14:08.500Z", {2147483648, 500000000}},
    };
    const struct {
        const char* what;
        Placement placement;
        bool twoDevices;
    } placings[] = {
        {"in place", Placement::InPlace, false},
        {"moved", Placement::Move, false},
        {"moved to another file system", Placement::Move, true},
        {"copied", Placement::Copy, false},
    };
    TwoDeviceOps twoDevices(ops, dst);
    for (const auto& clock : clocks) {
        for (const auto& placing : placings) {
            SCOPED_TRACE(std::string(placing.what) + ", " + clock.what);
            startLinkCase();
            QStringList paths;
            for (const FarTime& far : FarTimes) {
                addFile(QString::number(paths.size()) + ".old", far.what);
                paths << host.paths.last();
                ASSERT_TRUE(setModificationTime(paths.last(), far.time)) << far.what;
            }
            host.settings.OFDateStatus = true;
            if (placing.placement != Placement::InPlace)
                placeInto(placing.placement);
            FileOps& with = placing.twoDevices ? static_cast<FileOps&>(twoDevices) : ops;
            {
                const FixedClock fixed(clock.at);
                ASSERT_TRUE(runJob(with));
            }
            ASSERT_EQ(host.journal.count(), paths.size());
            for (qsizetype i = 0; i < paths.size(); ++i) {
                const UndoRow row = host.journal.at(int32_t(i));
                ASSERT_FALSE(row.skipped)
                    << FarTimes[i].what << ": " << host.cell(int32_t(i)).toStdString();
                EXPECT_EQ(modificationTimeOf(row.newPath), clock.time) << FarTimes[i].what;
            }
            ASSERT_TRUE(runUndo(with));
            EXPECT_TRUE(host.journal.isEmpty());
            for (qsizetype i = 0; i < paths.size(); ++i) {
                EXPECT_EQ(readBytes(paths[i]), FarTimes[i].what);
                EXPECT_EQ(modificationTimeOf(paths[i]), FarTimes[i].time) << FarTimes[i].what;
            }
        }
    }
}

// A file that will not take a date is never passed over in silence: the job
// leaves it as it was and its row says why, and Undo, which has given the
// name back, says that the old date is not. A folder's copy, built under a
// hidden name that takes the date before the copy's own, says it alike and
// leaves no part of the copy.
TEST_F(RenameJob, ARowWhoseDateCannotBeSetSaysSo) {
    FaultyFileOps refusing(ops);
    refusing.error = EPERM;
    const timespec old{-147531600, 250000000};
    const struct {
        const char* what;
        bool inUndo;
        bool copiedFolder;
        QString cell;
    } cases[] = {
        {"the job's date", false, false, JobTexts::DateNotSet},
        {"the old date in Undo", true, false, JobTexts::OldDateNotSet},
        {"the job's date on a copied folder", false, true, JobTexts::DateNotSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startLinkCase();
        if (c.copiedFolder) {
            arrange({{"src/T", "<dir>"}, {"src/T/a.txt", "A"}});
            addToBatch("src/T");
            placeInto(Placement::Copy);
            host.settings.OFDateStatus = true;
            refusing.failFirst = "setModificationDate";
            ASSERT_TRUE(runJob(refusing));
            EXPECT_EQ(host.cell(0), c.cell);
            EXPECT_EQ(tree(), Tree({{"src/T", "<dir>"}, {"src/T/a.txt", "A"}})) << describe(tree());
            continue;
        }
        addFile("a.txt", "A");
        ASSERT_TRUE(setModificationTime(src + "/a.txt", old));
        host.settings.OFDateStatus = true;
        refusing.failFirst = c.inUndo ? nullptr : "setModificationDate";
        ASSERT_TRUE(runJob(refusing));
        if (c.inUndo) {
            refusing.failFirst = "setModificationDate";
            ASSERT_TRUE(runUndo(refusing));
        }
        EXPECT_EQ(host.cell(0), c.cell);
        EXPECT_EQ(tree(), Tree({{"src/a.txt", "A"}})) << "under its own name";
        if (!c.inUndo) {
            EXPECT_EQ(modificationTimeOf(src + "/a.txt"), old) << "the file is as it was";
        }
    }
}
