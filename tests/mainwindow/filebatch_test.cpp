#include "mainwindow/filebatch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SortCase {
    std::string fault;
    QStringList names;
    QStringList paths;
    QStringList sortedNames;
    QStringList sortedPaths;
};

FileBatch batchOf(const QStringList& names, const QStringList& paths) {
    FileBatch batch;
    batch.DateiNameListeArray = names;
    batch.DateiPfadListeArray = paths;
    return batch;
}

TEST(FileBatchSort, OrdersByNameIgnoringCaseAndKeepsPathsWithTheirNames) {
    const std::vector<SortCase> cases = {
        {"names arrive in reverse", {"b", "a"}, {"/x/b", "/x/a"}, {"a", "b"}, {"/x/a", "/x/b"}},
        {"capitals do not sort before all small letters",
         {"beta", "Alpha", "charlie"},
         {"/1", "/2", "/3"},
         {"Alpha", "beta", "charlie"},
         {"/2", "/1", "/3"}},
        {"names equal but for case fall back to the exact name",
         {"b", "A", "a", "B"},
         {"/1", "/2", "/3", "/4"},
         {"A", "a", "B", "b"},
         {"/2", "/3", "/4", "/1"}},
        {"equal names from two folders fall back to the path",
         {"same.txt", "same.txt", "other"},
         {"/z/same.txt", "/a/same.txt", "/m/other"},
         {"other", "same.txt", "same.txt"},
         {"/m/other", "/a/same.txt", "/z/same.txt"}},
        {"digits and punctuation sort by code, not by number",
         {"file10", "file9", "file-1"},
         {"/10", "/9", "/-1"},
         {"file-1", "file10", "file9"},
         {"/-1", "/10", "/9"}},
        {"an empty batch stays empty", {}, {}, {}, {}},
    };
    for (const SortCase& c : cases) {
        FileBatch batch = batchOf(c.names, c.paths);
        batch.sortByName();
        EXPECT_EQ(batch.DateiNameListeArray, c.sortedNames) << c.fault;
        EXPECT_EQ(batch.DateiPfadListeArray, c.sortedPaths) << c.fault;
    }
}

TEST(FileBatchSort, TheResultDoesNotDependOnTheArrivalOrder) {
    FileBatch one = batchOf({"a", "A", "a", "b"}, {"/2/a", "/1/A", "/1/a", "/0/b"});
    FileBatch two = batchOf({"b", "a", "a", "A"}, {"/0/b", "/1/a", "/2/a", "/1/A"});
    one.sortByName();
    two.sortByName();
    EXPECT_EQ(one.DateiNameListeArray, two.DateiNameListeArray);
    EXPECT_EQ(one.DateiPfadListeArray, two.DateiPfadListeArray);
}

TEST(FileBatch, FolderFlagsMoveWithTheirEntries) {
    FileBatch batch;
    batch.add("c-folder", "/x/c-folder", true);
    batch.add("b-file", "/x/b-file", false);
    batch.add("a-folder", "/x/a-folder", true);
    batch.sortByName();
    EXPECT_EQ(batch.IsFolderArray, QList<bool>({true, false, true}));
    batch.removeRows({0});
    EXPECT_EQ(batch.IsFolderArray, QList<bool>({false, true}));
    EXPECT_FALSE(batch.isFolder(0));
    EXPECT_TRUE(batch.isFolder(1));
}

TEST(FileBatch, NamesAndPathsChangedAloneMakeThePictureComeFromTheFileSystem) {
    FileBatch batch;
    batch.add("file", "/x/file", true);
    batch.DateiNameListeArray = {"tmp"};
    batch.DateiPfadListeArray = {"/tmp"};
    batch.DateiNameListeArray << "nothing";
    batch.DateiPfadListeArray << "/no/such/item";
    EXPECT_TRUE(batch.isFolder(0));
    EXPECT_FALSE(batch.isFolder(1));
}

TEST(FileBatch, RemovingRowsKeepsBothListsParallel) {
    FileBatch batch = batchOf({"0", "1", "2", "3", "4"}, {"/0", "/1", "/2", "/3", "/4"});
    // Unsorted, a duplicate and two rows outside the batch.
    EXPECT_EQ(batch.removeRows({3, 1, 3, 9, -1}), 2);
    EXPECT_EQ(batch.DateiNameListeArray, QStringList({"0", "2", "4"}));
    EXPECT_EQ(batch.DateiPfadListeArray, QStringList({"/0", "/2", "/4"}));
    EXPECT_EQ(batch.removeRows({}), 0);
    EXPECT_EQ(batch.count(), 3);
}

} // namespace
