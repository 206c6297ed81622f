/*
 * Checks what happens when selected rows are removed from the list of waiting files.
 * RowRemoval::asks decides from the key and the list's state whether to put the question, and
 * RowRemoval::apply carries out the answer. apply changes the batch and the caller's separate row
 * count together and returns the status text and the state of Rename, or nothing when removal is
 * not allowed.
 */
#include "mainwindow/rowremoval.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Row n is named n and has the path /f/n, so a list of names also tells which indexes are left.
FileBatch fiveRows() {
    FileBatch batch;
    for (const char* n : {"0", "1", "2", "3", "4"})
        batch.add(n, QStringLiteral("/f/") + n, false);
    return batch;
}

TEST(RowRemoval, OkRemovesTheSelectedRowsAndShowsTheCount) {
    struct Case {
        std::string fault;
        std::vector<int> selected;
        QStringList left;
        QString text;
        bool renameEnabled;
    };
    // Indexes refer to the list before any removal: {0, 1, 2, 4} leaves row 3, although rows shift
    // as others go. The order of selection does not matter, as the descending case shows.
    const std::vector<Case> cases = {
        {"two rows of five", {1, 3}, {"0", "2", "4"}, "3 items  loaded . . .", true},
        {"all but one", {0, 1, 2, 4}, {"3"}, "1 item  loaded . . .", true},
        {"every row", {4, 3, 2, 1, 0}, {}, "R e a d y", false},
        {"the last row alone", {4}, {"0", "1", "2", "3"}, "4 items  loaded . . .", true},
    };
    for (const Case& c : cases) {
        FileBatch batch = fiveRows();
        int32_t count = 5;
        const auto outcome = RowRemoval::apply(batch, count, c.selected, false, true);
        ASSERT_TRUE(outcome) << c.fault;
        EXPECT_EQ(batch.DateiNameListeArray(), c.left) << c.fault;
        QStringList paths;
        for (const QString& n : c.left)
            paths << "/f/" + n;
        EXPECT_EQ(batch.DateiPfadListeArray(), paths) << c.fault << ": paths out of step";
        EXPECT_EQ(count, int32_t(c.left.size())) << c.fault;
        EXPECT_EQ(outcome->statusText, c.text) << c.fault;
        EXPECT_EQ(outcome->renameEnabled, c.renameEnabled) << c.fault;
    }
}

TEST(RowRemoval, TheCountNeverGoesBelowZero) {
    FileBatch batch = fiveRows();
    // The count is deliberately out of step with the five rows. Removing three would give 2 - 3 =
    // -1, so it stops at 0, and the text and Rename follow the count, not the rows still in the
    // batch.
    int32_t count = 2;
    const auto outcome = RowRemoval::apply(batch, count, {0, 1, 2}, false, true);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(outcome->statusText, "R e a d y");
    EXPECT_FALSE(outcome->renameEnabled);
}

TEST(RowRemoval, OkChangesNothingDuringAJobOrAfterRenameWasDisabled) {
    // Either condition alone is enough to refuse: a running job with Rename enabled, or no job
    // with Rename disabled.
    for (const auto& [jobRunning, renameEnabled] : {std::pair{true, true}, {false, false}}) {
        FileBatch batch = fiveRows();
        int32_t count = 5;
        EXPECT_FALSE(RowRemoval::apply(batch, count, {1}, jobRunning, renameEnabled));
        EXPECT_EQ(batch.count(), 5);
        EXPECT_EQ(count, 5);
    }
}

TEST(RowRemoval, OnlyAReleasedBackspaceWithASelectedWaitingRowAsks) {
    struct Case {
        std::string fault;
        QString key;
        bool renameEnabled;
        int listCount, listIndex;
        bool asks;
    };
    // The first case is the only one that asks; the others spoil one of its conditions. An index
    // of -1 means that no row is selected.
    const std::vector<Case> cases = {
        {"backspace on a selected waiting row", "\b", true, 3, 1, true},
        {"another key", "a", true, 3, 1, false},
        {"no key text", "", true, 3, 1, false},
        {"after a job (Rename disabled)", "\b", false, 3, 1, false},
        {"an empty list", "\b", true, 0, -1, false},
        {"no row selected", "\b", true, 3, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowRemoval::asks(c.key, c.renameEnabled, c.listCount, c.listIndex), c.asks)
            << c.fault;
}

} // namespace
