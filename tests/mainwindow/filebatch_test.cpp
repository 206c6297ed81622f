#include "mainwindow/filebatch.h"

#include "files/folderitem.h"
#include "framework/core/filenames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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
    for (qsizetype i = 0; i < names.size(); ++i)
        batch.add(names[i], paths[i], false);
    return batch;
}

QList<bool> folderFlags(const FileBatch& batch) {
    QList<bool> flags;
    for (int i = 0; i < batch.count(); ++i)
        flags << batch.isFolder(i);
    return flags;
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
        {"a start every name shares, then names that are the start of others",
         {"photo 10", "photo 1", "photo 02", "photo"},
         {"/10", "/1", "/02", "/"},
         {"photo", "photo 02", "photo 1", "photo 10"},
         {"/", "/02", "/1", "/10"}},
        {"names alike well past their shared start",
         {"img 12345678b", "img 12345678a", "img 1"},
         {"/b", "/a", "/1"},
         {"img 1", "img 12345678a", "img 12345678b"},
         {"/1", "/a", "/b"}},
        {"letters past Latin-1 sort by their folded code",
         {"x\u0100", "x\u00e9", "xa"},
         {"/A-macron", "/e-acute", "/a"},
         {"xa", "x\u00e9", "x\u0100"},
         {"/a", "/e-acute", "/A-macron"}},
        {"an empty batch stays empty", {}, {}, {}, {}},
    };
    for (const SortCase& c : cases) {
        FileBatch batch = batchOf(c.names, c.paths);
        batch.sortByName();
        EXPECT_EQ(batch.DateiNameListeArray(), c.sortedNames) << c.fault;
        EXPECT_EQ(batch.DateiPfadListeArray(), c.sortedPaths) << c.fault;
    }
}

TEST(FileBatchSort, TheResultDoesNotDependOnTheArrivalOrder) {
    FileBatch one = batchOf({"a", "A", "a", "b"}, {"/2/a", "/1/A", "/1/a", "/0/b"});
    FileBatch two = batchOf({"b", "a", "a", "A"}, {"/0/b", "/1/a", "/2/a", "/1/A"});
    one.sortByName();
    two.sortByName();
    EXPECT_EQ(one.DateiNameListeArray(), two.DateiNameListeArray());
    EXPECT_EQ(one.DateiPfadListeArray(), two.DateiPfadListeArray());
}

// Items of one name in many folders are ordered by their whole paths, as
// texts: a "/" orders after some letters (" ", "-", ".") and before others,
// so a folder's items do not all come before or after those of the folders
// below it. The folders' paths are built here from names that are the start
// of others, with and without such letters, and with the root among them.
TEST(FileBatchSort, EqualNamesInManyFoldersFollowTheirPathsAsTexts) {
    const QStringList parts = {"a", "a-b", "a b", "a.b", "ab", "b", "f", "f.txt", "\u00e9"};
    QStringList folders = {"/"};
    for (const QString& x : parts) {
        folders << "/" + x;
        for (const QString& y : parts) {
            folders << "/" + x + "/" + y;
            folders << "/" + x + "/" + y + "/" + x;
        }
    }
    for (const QString& name : {QString("f"), QString("f.txt"), QString("a"), QString("\u00e9")}) {
        SCOPED_TRACE(name.toStdString());
        FileBatch batch;
        QStringList expected;
        // Scrambled, through both ways in; some folders reached two ways.
        for (qsizetype i = 0; i < folders.size(); ++i) {
            const QString& folder = folders[(i * 37) % folders.size()];
            const fw::FolderTrail trail(fw::FolderId{1, ino_t(1 + i % 3), 0});
            const QString path = fw::joinedPath(folder, name);
            if (i % 2)
                batch.add(name, path, false, trail);
            else
                batch.addListed(folder, fw::encodeFileName(name), false, trail);
            expected << path;
        }
        batch.add(name, "/f/shown elsewhere", false);
        expected << "/f/shown elsewhere";
        batch.sortByName();
        expected.sort();
        EXPECT_EQ(batch.DateiPfadListeArray(), expected);
    }
}

// A tree 20,000 levels deep with a file of one name at every level: the
// deeper file comes first ("d/" before "f.txt"), each row with its own path
// and trail. Each comparison used to make both rows' paths, as long as the
// tree is deep.
TEST(FileBatchSort, ADeepTreeOfOneNameIsSortedByItsPaths) {
    constexpr int Depth = 20000;
    FileBatch batch;
    QString folder = "/tree";
    fw::FolderTrail trail(fw::FolderId{1, 1, 0});
    for (int level = 0; level < Depth; ++level) {
        if (level > 0) {
            folder += "/d";
            trail = trail.below(fw::FolderId{1, ino_t(1 + level), 0});
        }
        batch.addListed(folder, "f.txt", false, trail, ino_t(100000 + level));
    }
    batch.sortByName();
    ASSERT_EQ(batch.count(), Depth);
    for (int row = 0; row < Depth; ++row) {
        const int level = Depth - 1 - row;
        ASSERT_EQ(batch.listedInode(row), ino_t(100000 + level)) << row;
        ASSERT_EQ(batch.folderOf(row).levels(), level + 1) << row;
        ASSERT_EQ(batch.DateiPfadListeArray(row).size(), 5 + 2 * level + 6) << row;
    }
    EXPECT_EQ(batch.DateiPfadListeArray(Depth - 1), "/tree/f.txt");
}

// Large batches are sorted in runs that are merged afterwards: every
// neighbour pair must be in order and every name must keep its own path and
// picture, whatever the sizes of the runs.
TEST(FileBatchSort, LargeBatchesAreInOrderWithEveryEntryKept) {
    for (const int n : {2047, 2048, 2049, 4096 + 17, 20000}) {
        FileBatch batch;
        for (int i = 0; i < n; ++i) {
            const unsigned scrambled = (unsigned(i) * 2654435761u) % 1009u;
            const QString name = QString(i % 3 ? "Photo %1" : "photo %1").arg(scrambled);
            batch.add(name, QString("/f%1/").arg(i % 7) + name, i % 5 == 0,
                      fw::FolderId{1, ino_t(100 + i % 7), 0});
        }
        const FileBatch before = batch;
        batch.sortByName();
        ASSERT_EQ(batch.count(), n);
        const auto entry = [](const FileBatch& b, int i) {
            return b.DateiPfadListeArray(i) + (b.isFolder(i) ? "|folder" : "|file") + "|in " +
                   QString::number(b.folderOf(i).folder().inode);
        };
        QStringList kept, given;
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(batch.DateiPfadListeArray(i).endsWith("/" + batch.DateiNameListeArray(i)));
            kept << entry(batch, i);
            given << entry(before, i);
        }
        kept.sort();
        given.sort();
        EXPECT_EQ(kept, given) << n << " entries: every entry once, with its picture and folder";
        for (int i = 1; i < n; ++i) {
            const QString& a = batch.DateiNameListeArray(i - 1);
            const QString& b = batch.DateiNameListeArray(i);
            const int folded = a.toCaseFolded().compare(b.toCaseFolded());
            const bool inOrder =
                folded < 0 ||
                (folded == 0 && (a.compare(b) < 0 || (a == b && batch.DateiPfadListeArray(i - 1) <=
                                                                    batch.DateiPfadListeArray(i))));
            ASSERT_TRUE(inOrder) << n << " entries, rows " << i - 1 << " and " << i << ": "
                                 << a.toStdString() << " before " << b.toStdString();
        }
    }
}

TEST(FileBatch, FolderFlagsFoldersAndListedNumbersMoveWithTheirEntries) {
    FileBatch batch;
    batch.add("d-file", "/x/d-file", false, fw::FolderId{1, 3, 0}, 44);
    batch.add("c-folder", "/x/c-folder", true, fw::FolderId{1, 3, 0});
    batch.add("b-file", "/x/b-file", false);
    batch.add("a-folder", "/x/a-folder", true, fw::FolderId{1, 1, 0});
    batch.sortByName();
    EXPECT_EQ(folderFlags(batch), QList<bool>({true, false, true, false}));
    batch.removeRows({0});
    EXPECT_EQ(folderFlags(batch), QList<bool>({false, true, false}));
    EXPECT_FALSE(batch.isFolder(0));
    EXPECT_TRUE(batch.isFolder(1));
    EXPECT_FALSE(batch.folderOf(0).known()) << "an item the intake took without its folder";
    ASSERT_TRUE(batch.folderOf(1).known());
    EXPECT_EQ(batch.folderOf(1).folder().inode, 3u);
    EXPECT_EQ(batch.listedInode(0), 0u);
    EXPECT_EQ(batch.listedInode(1), 0u);
    EXPECT_EQ(batch.listedInode(2), 44u);
}

TEST(FileBatch, RemovingRowsKeepsBothListsParallel) {
    FileBatch batch = batchOf({"0", "1", "2", "3", "4"}, {"/0", "/1", "/2", "/3", "/4"});
    // Unsorted, a duplicate and two rows outside the batch.
    EXPECT_EQ(batch.removeRows({3, 1, 3, 9, -1}), 2);
    EXPECT_EQ(batch.DateiNameListeArray(), QStringList({"0", "2", "4"}));
    EXPECT_EQ(batch.DateiPfadListeArray(), QStringList({"/0", "/2", "/4"}));
    EXPECT_EQ(batch.removeRows({}), 0);
    EXPECT_EQ(batch.count(), 3);
}

// Each row gives back exactly the name and path it was given, whatever the
// name holds and wherever the item lies, through a sort, a copy and the
// removal of other rows.
TEST(FileBatch, EveryRowGivesBackTheNameAndPathItWasGiven) {
    struct Case {
        const char* what;
        QString name;
        QString path;
    };
    const QString notUtf8 = fw::decodeFileName("caf\xe9");
    const std::vector<Case> cases = {
        {"a Latin-1 name", "caf\u00e9", "/x/caf\u00e9"},
        {"a name past Latin-1", "\u0100 \u4e2d", "/x/\u0100 \u4e2d"},
        {"a letter of two UTF-16 units", "\U0001F600.jpg", "/x/\U0001F600.jpg"},
        {"a byte that is not UTF-8", notUtf8, "/x/" + notUtf8},
        {"an item in /", "etc", "/etc"},
        {"/ itself", "", "/"},
        {"a path that does not end in the name", "shown", "/x/other"},
        {"a path with a doubled /", "y", "//y"},
        {"a folder whose path is a name past Latin-1", "a", "/\u4e2d/a"},
        {"one item twice", "caf\u00e9", "/x/caf\u00e9"},
    };
    FileBatch batch;
    batch.add("gone", "/x/gone", false);
    for (const Case& c : cases)
        batch.add(c.name, c.path, false);
    batch.removeRows({0});
    const FileBatch copy = batch;
    batch.sortByName();
    for (const FileBatch* b : {&std::as_const(batch), &copy}) {
        QStringList given, got;
        for (const Case& c : cases)
            given << c.name + "|" + c.path;
        for (int i = 0; i < b->count(); ++i)
            got << b->DateiNameListeArray(i) + "|" + b->DateiPfadListeArray(i);
        given.sort();
        got.sort();
        EXPECT_EQ(got, given);
    }
}

// An item a walk listed comes as its folder's path and its name's bytes: the
// row's name is those bytes as text, and its path joins the two, with no
// second "/" after the root.
TEST(FileBatch, AListedItemJoinsItsFolderAndItsNameBytes) {
    const fw::FolderTrail in(fw::FolderId{1, 7, 0});
    const fw::FolderTrail elsewhere(fw::FolderId{1, 7, 99});
    const QString folder = "/x/\u4e2d";
    FileBatch batch;
    batch.addListed(folder, "caf\xe9", false, in, 41);
    batch.addListed(folder, "caf\xc3\xa9", true, elsewhere, 42);
    batch.addListed("/", "etc", true, in);
    batch.sortByName();
    ASSERT_EQ(batch.count(), 3);
    EXPECT_EQ(batch.DateiNameListeArray(),
              QStringList({"caf\u00e9", fw::decodeFileName("caf\xe9"), "etc"}));
    EXPECT_EQ(
        batch.DateiPfadListeArray(),
        QStringList({folder + "/caf\u00e9", folder + "/" + fw::decodeFileName("caf\xe9"), "/etc"}));
    EXPECT_EQ(fw::encodeFileName(batch.DateiPfadListeArray(1)), "/x/\xe4\xb8\xad/caf\xe9");
    EXPECT_EQ(QList<bool>({batch.isFolder(0), batch.isFolder(1), batch.isFolder(2)}),
              QList<bool>({true, false, true}));
    EXPECT_EQ(batch.listedInode(0), 42u);
    EXPECT_EQ(batch.listedInode(1), 41u);
    EXPECT_EQ(batch.listedInode(2), 0u) << "none was given";
    EXPECT_EQ(batch.folderOf(0).folder().birthNs, 99) << "one folder path, reached two ways";
    EXPECT_EQ(batch.folderOf(1).folder().birthNs, 0);
}

} // namespace
