#include "files/foldertable.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <random>
#include <vector>

namespace {

fw::FolderId idOf(int n) {
    return {1, ino_t(1000 + n), 0};
}

// Whether the trails have the same levels, to the last field of each.
bool sameLevels(const fw::FolderTrail& a, const fw::FolderTrail& b) {
    if (a.levels() != b.levels())
        return false;
    const std::vector<fw::FolderId> x = a.fromTop();
    const std::vector<fw::FolderId> y = b.fromTop();
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].device != y[i].device || x[i].inode != y[i].inode ||
            x[i].birthNs != y[i].birthNs || x[i].listedNs != y[i].listedNs ||
            x[i].numbersMadeUp != y[i].numbersMadeUp)
            return false;
    }
    return true;
}

} // namespace

// Every folder gives back exactly the path and trail it was added with,
// whatever the path holds and in whatever order folders are added and read:
// paths that share their first names, or a folder with its path, go by
// their own texts.
TEST(FolderTable, EveryFolderGivesBackItsPathAndTrail) {
    const fw::FolderTrail given(idOf(1));
    const fw::FolderTrail below = given.below(idOf(2));
    fw::FolderId listed = idOf(2);
    listed.listedNs = 5000;
    fw::FolderId madeUp = idOf(2);
    madeUp.numbersMadeUp = true;
    struct Case {
        const char* what;
        QString path;
        fw::FolderTrail trail;
    };
    const std::vector<Case> cases = {
        {"a folder as given", "/photos", given},
        {"a folder below it", "/photos/2024", below},
        {"the same path, listed at another time", "/photos/2024", given.below(listed)},
        {"the same path on a volume that makes numbers up", "/photos/2024", given.below(madeUp)},
        {"the same path, unknown", "/photos/2024", {}},
        {"a name that begins like its neighbour's", "/photos/2024 b", below},
        {"a name that ends like its neighbour's", "/photos/b2024", below},
        {"a name past Latin-1", "/photos/\u4e2d \U0001F600", below},
        {"the root", "/", given},
        {"the folder of an item in the root", "", given},
        {"a doubled /", "//photos", given},
        {"a path that ends in /", "/photos/", given},
        {"a path that is not absolute", "photos/2024", given},
        {"a path of one name", "photos", {}},
        {"a deeper folder", "/photos/2024/a/b/c", below.below(idOf(3)).below(idOf(4))},
        {"its sibling", "/photos/2024/a/b/d", below.below(idOf(3)).below(idOf(5))},
    };
    // Added in list order, then looked up and read back in random orders:
    // each time from wherever the table's paths stand.
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round) {
        fw::FolderTable table;
        std::vector<quint32> index;
        for (const Case& c : cases)
            index.push_back(table.indexOf(c.path, c.trail));
        std::vector<quint32> distinct = index;
        std::sort(distinct.begin(), distinct.end());
        EXPECT_EQ(std::unique(distinct.begin(), distinct.end()) - distinct.begin(),
                  qsizetype(cases.size()))
            << "every case is a folder of its own";
        // The folder found last is found again as it is.
        EXPECT_EQ(table.indexOf(cases.back().path, cases.back().trail), index.back());
        std::vector<size_t> order(cases.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        // A path reached several ways may be added again: the folder
        // found is one of that path and trail all the same.
        for (size_t i : order) {
            SCOPED_TRACE(cases[i].what);
            const quint32 again = table.indexOf(cases[i].path, cases[i].trail);
            EXPECT_EQ(table.path(again), cases[i].path);
            EXPECT_TRUE(sameLevels(table.trail(again), cases[i].trail));
            EXPECT_EQ(table.path(index[i]), cases[i].path);
            EXPECT_TRUE(sameLevels(table.trail(index[i]), cases[i].trail));
        }
        std::shuffle(order.begin(), order.end(), random);
        for (size_t i : order) {
            SCOPED_TRACE(cases[i].what);
            EXPECT_EQ(table.path(index[i]), cases[i].path);
        }
    }
}

// A tree 20,000 levels deep with an item at every level, as a walk hands it
// on: the table holds each folder's own name and level, in proportion to the
// folders, and gives each back its whole path. It used to hold each
// folder's whole path, as much again as all the paths above it, 800 MB here.
TEST(FolderTable, ADeepTreeTakesRoomInProportionToItsFolders) {
    constexpr int Depth = 20000;
    fw::FolderTable table;
    QString path = QStringLiteral("/tree");
    fw::FolderTrail trail(idOf(0));
    std::vector<qsizetype> lengths;
    for (int level = 0; level < Depth; ++level) {
        if (level > 0) {
            path += QStringLiteral("/d");
            trail = trail.below(idOf(level));
        }
        lengths.push_back(path.size());
        // Every item of a folder is handed on with its folder.
        for (int item = 0; item < 2; ++item)
            ASSERT_EQ(table.indexOf(path, trail), quint32(level));
    }
    EXPECT_EQ(table.size(), Depth);
    EXPECT_LE(table.heldBytes(), 200 * Depth + 4 * path.size() * qsizetype(sizeof(QChar)));
    for (int level = Depth - 1; level >= 0; --level) {
        ASSERT_EQ(table.path(quint32(level)), QStringView(path).left(lengths[size_t(level)]));
        ASSERT_EQ(table.trail(quint32(level)).levels(), level + 1);
        ASSERT_EQ(table.trail(quint32(level)).folder().inode, idOf(level).inode);
    }
}
