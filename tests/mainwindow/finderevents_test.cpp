/*
 * Checks which item a click in the file list asks the Finder to open, given the batch, the journal
 * of a job's results, and the row and column clicked. Command-Shift-click leads to the source's
 * folder or the renamed item, a double click to the source or the renamed item itself. Both return
 * an optional request, empty when nothing should open, so the tables compare its presence before
 * its contents. The fixture's real files matter, because some answers depend on what exists on
 * disk.
 */
#include "mainwindow/finderevents.h"

#include "intakefixture.h"
#include "journalrows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FinderEventsTest : public IntakeFixture {
protected:
    // Rows 0 to 2 are src/a, src/b and src/c. Results exist on disk for the first two only, as
    // out/A and out/B.
    void SetUp() override {
        for (const char* n : {"a", "b", "c"})
            batch.add(n, makeFile(QStringLiteral("src/") + n), false);
        makeFile("out/A");
        makeFile("out/B");
    }

    FileBatch batch;
};

TEST_F(FinderEventsTest, CommandShiftClickTargets) {
    const QString srcFolder = path("src");
    const QStringList afterJob{path("out/A"), path("out/B")}; // the job stopped before row 2
    struct Case {
        std::string fault;
        // Result paths by row; an empty list stands for the time before a job.
        QStringList journal;
        int row, column;
        // Without a value, no request at all is expected.
        std::optional<QString> item;
    };
    // The journal decides what column 2 means. With two entries, row 1 finds out/B there, while
    // row 2 has no entry and falls back to src. An entry whose file is missing, such as out/gone,
    // gives no request instead of falling back.
    const std::vector<Case> cases = {
        {"before a job any column opens the source's folder", {}, 0, 0, srcFolder},
        {"before a job, column 2 too", {}, 1, 2, srcFolder},
        {"after a job column 1 opens the source's folder", afterJob, 1, 1, srcFolder},
        {"after a job column 2 opens the renamed item itself", afterJob, 1, 2, path("out/B")},
        {"after a job the picture column opens nothing", afterJob, 1, 0, std::nullopt},
        {"a row the job never reached falls back to the source's folder", afterJob, 2, 2,
         srcFolder},
        {"a row the job gave up falls back to the source's folder",
         {"::::::", path("out/B")},
         0,
         2,
         srcFolder},
        {"a renamed item that is gone opens nothing", {path("out/gone")}, 0, 2, std::nullopt},
        {"a row outside the batch opens nothing", {}, 3, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto request =
            FinderEvents::cellClickRequest(batch, journalOf(c.journal), c.row, c.column);
        // Stops at a mismatch, so that once a request exists below, the expected item is known to
        // hold a value and can be dereferenced.
        ASSERT_EQ(request.has_value(), c.item.has_value()) << c.fault;
        if (!request)
            continue;
        EXPECT_EQ(request->item, *c.item) << c.fault;
        // The text is the same for every target, even when the item is a renamed file and not a
        // folder.
        EXPECT_EQ(request->failureText,
                  "Can't open folder 'MainWin.DefaultTargetFolder. 'As the AppleEvent sent to the "
                  "Finder failed for some unknown reason.'")
            << c.fault;
    }
}

TEST_F(FinderEventsTest, TheSourceFolderShowsTheSourceOnlyWhileItIsThere) {
    // From here on src/b no longer exists under the name the batch holds for row 1, while src/a
    // and src/c do.
    ASSERT_TRUE(QFile::rename(path("src/b"), path("src/B"))); // renamed in place by a job
    const QStringList afterJob{path("out/A"), path("src/B"), path("out/C")};
    struct Case {
        std::string fault;
        QStringList journal;
        int row, column;
        // The source to show within the opened folder; empty means the folder opens with nothing
        // singled out, which is still a request.
        QString revealed;
    };
    const std::vector<Case> cases = {
        {"before a job the source is shown in its folder", {}, 2, 1, path("src/c")},
        {"a source a copy job left in place is shown", afterJob, 0, 1, path("src/a")},
        {"a source the job renamed is gone: only its folder opens", afterJob, 1, 1, ""},
        {"so too before a job, should it have gone meanwhile", {}, 1, 0, ""},
    };
    for (const Case& c : cases) {
        const auto request =
            FinderEvents::cellClickRequest(batch, journalOf(c.journal), c.row, c.column);
        ASSERT_TRUE(request) << c.fault;
        EXPECT_EQ(request->item, path("src")) << c.fault;
        EXPECT_EQ(request->revealed, c.revealed) << c.fault;
    }
}

TEST_F(FinderEventsTest, ASourceFolderThatIsGoneOpensNothing) {
    // Leaves the new entry as row 0. Its folder was never made, unlike the cases above where just
    // the source was missing and the folder could still open.
    batch.clear();
    batch.add("a", path("vanished/a"), false);
    EXPECT_FALSE(FinderEvents::cellClickRequest(batch, {}, 0, 1));
}

TEST_F(FinderEventsTest, DoubleClickTargets) {
    const QStringList afterJob{path("out/A"), path("out/B")};
    struct Case {
        std::string fault;
        QStringList journal;
        int row, column;
        // Whether Command was held; it suppresses a double click that would otherwise open src/a
        // in row 0, column 1.
        bool command;
        std::optional<QString> item;
    };
    // Unlike Command-Shift-click, the fallback here is the source item itself: row 2 has no
    // journal entry, so column 2 gives src/c and not src.
    const std::vector<Case> cases = {
        {"before a job any column opens the source item", {}, 0, 0, false, path("src/a")},
        {"after a job column 1 opens the source item", afterJob, 1, 1, false, path("src/b")},
        {"after a job column 2 opens the renamed item", afterJob, 1, 2, false, path("out/B")},
        {"after a job the picture column opens nothing", afterJob, 1, 0, false, std::nullopt},
        {"after a job no column opens nothing", afterJob, 1, -1, false, std::nullopt},
        {"with Command held nothing opens", {}, 0, 1, true, std::nullopt},
        {"a row the job never reached opens its source", afterJob, 2, 2, false, path("src/c")},
        {"no selected row opens nothing", {}, -1, 1, false, std::nullopt},
        {"a source that is gone is still asked for", {}, 0, 1, false, path("src/a")},
    };
    for (const Case& c : cases) {
        const auto request = FinderEvents::doubleClickRequest(batch, journalOf(c.journal), c.row,
                                                              c.column, c.command);
        ASSERT_EQ(request.has_value(), c.item.has_value()) << c.fault;
        if (request) {
            EXPECT_EQ(request->item, *c.item) << c.fault;
        }
    }
}

TEST_F(FinderEventsTest, DoubleClickFailureNamesTheSourcePathEvenForTheRenamedItem) {
    // Column 2 of a finished row asks for out/A, yet the message must name src/a, so the two paths
    // have to be taken separately.
    const auto request =
        FinderEvents::doubleClickRequest(batch, journalOf({path("out/A")}), 0, 2, false);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->failureText, "Can't open file/folder '" + path("src/a") +
                                        "' as the AppleEvent sent to the Finder failed for some "
                                        "unknown reason'");
}

// The second folder does not exist, and success is expected all the same, so the result says
// nothing about whether a folder is there.
TEST_F(FinderEventsTest, FolderRefreshAlwaysSucceeds) {
    EXPECT_TRUE(FinderEvents::UpdateFolder(fw::FolderItem(path("src"))));
    EXPECT_TRUE(FinderEvents::UpdateFolder(fw::FolderItem(path("missing"))));
}

} // namespace
