#include "jobfixture.h"

#include "faultyfileops.h"
#include "renamejob/jobtexts.h"

#include <memory>
#include <optional>
#include <vector>

// Every file operation of a job, and of its Undo, is made to fail in turn with
// each error a disk can give. After each run every original file's content
// must be on disk exactly once, under its old or its new name, nothing of
// ours may be left behind, and the journal must say what the disk shows.
namespace {

struct Scenario {
    const char* name;
    Placement placement;
    bool twoDevices;
};

const Scenario scenarios[] = {
    {"in place", Placement::InPlace, false},
    {"copy", Placement::Copy, false},
    {"move", Placement::Move, false},
    {"move to another file system", Placement::Move, true},
};

struct Fault {
    const char* name;
    int error;
};

const Fault faults[] = {
    {"permission denied", EACCES}, {"disk full", ENOSPC},       {"name taken", EEXIST},
    {"other device", EXDEV},       {"source vanished", ENOENT},
};

const QByteArray originals[] = {"content a", "content b", "content c"};
const QByteArray victim = "victim";

class FaultInjection : public ::testing::Test {
protected:
    std::unique_ptr<QTemporaryDir> dir;
    PosixFileOps real;
    std::unique_ptr<FaultyFileOps> ops;
    std::unique_ptr<FakeJobHost> host;
    QString src, dst;

    // A fresh batch of three files; in the target folder a file already
    // carries the second row's new name, and the user answers "Replace all".
    void arrange(const Scenario& s, int failAt, int error) {
        dir = std::make_unique<QTemporaryDir>();
        src = dir->filePath("src");
        dst = dir->filePath("dst");
        ASSERT_TRUE(QDir().mkdir(src) && QDir().mkdir(dst));
        ops = s.twoDevices ? std::make_unique<TwoDeviceOps>(real, dst)
                           : std::make_unique<FaultyFileOps>(real);
        ops->failAt = failAt;
        ops->error = error;
        host = std::make_unique<FakeJobHost>();
        RenameSettings& settings = host->settings;
        settings.RenameMenuIndex = "0";
        settings.NameNummerFormat = "0";
        settings.NameIncrement = 1;
        settings.OFDateStatus = true;
        settings.UseCopyFile = s.placement == Placement::Copy;
        settings.UseMoveFile = s.placement == Placement::Move;
        settings.DefaultTargetFolder = dst;
        host->replaceAnswers = {ReplaceAnswer::ReplaceAll};
        const char* names[] = {"a.txt", "b.txt", "c.txt"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(writeBytes(src + "/" + names[i], originals[i]));
            host->addFile(src + "/" + names[i]);
        }
        if (s.placement != Placement::InPlace) {
            ASSERT_TRUE(writeBytes(dst + "/1.txt", victim));
        }
    }

    bool runJob(FileOps& with) {
        RenameButtonClass job(*host, with);
        return job.Run() && runToEnd(job);
    }
    bool runUndo(FileOps& with) {
        UndoJob undo(*host, with);
        return undo.Run() && runToEnd(undo);
    }

    // The row the journal holds for a list row, if any.
    std::optional<UndoRow> journalled(int32_t row) const {
        for (const UndoRow& r : host->journal.rows())
            if (r.row == row && !r.skipped)
                return r;
        return std::nullopt;
    }

    bool sameItemAt(const UndoRow& r) {
        FileIdentity now;
        return real.identity(r.newPath, now) && now.sameItem(r.identity);
    }

    // What the disk must hold: the three originals, exactly once each for a
    // rename or a move, plus one copy per journalled copy row; the file the
    // second row replaced while it is still there; nothing else.
    void expectDiskMatchesJournal(const Scenario& s, bool victimGone) {
        std::map<QByteArray, int> expected;
        for (int row = 0; row < 3; ++row) {
            ++expected[originals[row]];
            const std::optional<UndoRow> r = journalled(row);
            if (r && s.placement == Placement::Copy)
                ++expected[originals[row]];
            if (r) {
                EXPECT_TRUE(sameItemAt(*r)) << "row " << row << " is not the item journalled";
                EXPECT_EQ(readBytes(r->newPath), originals[row]) << "row " << row;
                if (s.placement != Placement::Copy) {
                    EXPECT_FALSE(QFileInfo::exists(r->oldPath)) << "row " << row;
                }
            } else {
                EXPECT_EQ(readBytes(host->paths[row]), originals[row])
                    << "an unplaced row keeps its file under its old name, row " << row;
            }
        }
        if (s.placement != Placement::InPlace && !victimGone)
            ++expected[victim];
        std::map<QByteArray, int> found;
        for (const auto& [path, content] : treeOf(dir->path()))
            if (content != "<dir>")
                ++found[content];
        EXPECT_EQ(found, expected);
    }
};

} // namespace

TEST_F(FaultInjection, EveryFailedJobOperationLeavesEachFileExactlyOnce) {
    for (const Scenario& s : scenarios) {
        arrange(s, 0, 0);
        ASSERT_TRUE(runJob(*ops));
        const int operations = ops->calls;
        ASSERT_EQ(host->journal.count(), 3) << s.name;
        for (int row = 0; row < 3; ++row)
            ASSERT_TRUE(journalled(row)) << s.name << ": the run without faults places every row";

        for (const Fault& f : faults) {
            for (int n = 1; n <= operations; ++n) {
                SCOPED_TRACE(std::string(s.name) + ", " + f.name + ", operation " +
                             std::to_string(n));
                arrange(s, n, f.error);
                ASSERT_TRUE(runJob(*ops));
                ASSERT_EQ(host->journal.count(), 3) << "every row ends, failed or placed";
                // A row fails with the one failing operation, and says so
                // when that gave its file the job's date.
                const QString failed = ops->log.value(n - 1).startsWith("setModificationDate ")
                                           ? JobTexts::DateNotSet
                                           : JobTexts::RenamingFailed;
                for (int row = 0; row < 3; ++row)
                    EXPECT_EQ(host->cell(row),
                              journalled(row) ? host->journal.UndoNameArray(row) : failed)
                        << "row " << row;
                expectDiskMatchesJournal(s, journalled(1).has_value());
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST_F(FaultInjection, EveryFailedUndoOperationKeepsItsRowAndEachFileOnce) {
    for (const Scenario& s : scenarios) {
        arrange(s, 0, 0);
        ASSERT_TRUE(runJob(*ops));
        UndoJournal journalAfterJob = host->journal;
        ops->calls = 0;
        ASSERT_TRUE(runUndo(*ops));
        const int operations = ops->calls;
        ASSERT_TRUE(host->journal.isEmpty()) << s.name << ": Undo without faults reverts all";

        for (const Fault& f : faults) {
            for (int n = 1; n <= operations; ++n) {
                SCOPED_TRACE(std::string(s.name) + ", Undo, " + f.name + ", operation " +
                             std::to_string(n));
                arrange(s, 0, 0);
                ASSERT_TRUE(runJob(*ops));
                ops->calls = 0;
                ops->failAt = n;
                ops->error = f.error;
                ASSERT_TRUE(runUndo(*ops));
                for (const UndoRow& kept : host->journal.rows())
                    EXPECT_TRUE(sameItemAt(kept)) << "kept row " << kept.row;
                for (int row = 0; row < 3; ++row) {
                    if (!journalled(row)) {
                        EXPECT_EQ(readBytes(host->paths[row]), originals[row])
                            << "a reverted row is back under its old name, row " << row;
                    }
                }
                expectDiskMatchesJournal(s, true);
                if (HasFailure())
                    return;
            }
        }
    }
}
