#include "files/openfolders.h"
#include "files/reservednames.h"

#include "framework/core/filenames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::AllEntries)
                   .size());
}

// What the item at that place holds; empty when there is none.
QByteArray contentAt(const fw::ItemAt& item) {
    const int fd = ::openat(item.folder, item.name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

class OpenFoldersTest : public ::testing::Test {
protected:
    // A file by the bytes of its path, which may be no UTF-8.
    QString make(const QString& rel, const QByteArray& content) {
        const QString path = dir.filePath(rel);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        const int fd = ::open(fw::encodeFileName(path).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0) << rel.toStdString();
        EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(OpenFoldersTest, ItemsAreFoundWhereverTheyAreNamedFrom) {
    const QString a = make("one/a", "A");
    const QString odd = make(fw::decodeFileName("two/\xff"), "odd");
    fw::OpenFolders folders;
    for (const bool keeping : {false, true}) {
        folders.keep(keeping);
        for (const auto& [path, content] : {std::pair{a, QByteArray("A")}, {odd, "odd"}}) {
            const std::optional<fw::ItemAt> item = folders.at(path);
            ASSERT_TRUE(item) << keeping;
            EXPECT_EQ(item->folder == AT_FDCWD, !keeping);
            EXPECT_EQ(contentAt(*item), content) << path.toStdString() << (keeping ? " kept" : "");
        }
    }
    const std::optional<fw::ItemAt> root = folders.at("/");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "/") << "a path without a last name is named whole";
}

TEST_F(OpenFoldersTest, AKeptFolderIsTheOneFirstUsedUntilNothingIsKept) {
    const QString a = make("one/a", "first");
    fw::OpenFolders folders;
    folders.keep(true);
    ASSERT_TRUE(folders.at(a));
    ASSERT_TRUE(QDir(dir.path()).rename("one", "moved"));
    make("one/a", "second");
    EXPECT_EQ(contentAt(*folders.at(a)), "first") << "the folder that was there when first used";
    folders.keep(false);
    EXPECT_EQ(contentAt(*folders.at(a)), "second") << "looked up anew once nothing is kept";
    folders.keep(true);
    EXPECT_EQ(contentAt(*folders.at(a)), "second") << "kept again: the folder there now";
}

TEST_F(OpenFoldersTest, AFolderThatCannotBeOpenedSaysWhy) {
    fw::OpenFolders folders;
    folders.keep(true);
    errno = 0;
    EXPECT_FALSE(folders.at(dir.filePath("missing/a")));
    EXPECT_EQ(errno, ENOENT);
    make("file", "x");
    EXPECT_FALSE(folders.at(dir.filePath("file/a")));
    EXPECT_EQ(errno, ENOTDIR);
}

TEST_F(OpenFoldersTest, ManyFoldersAreServedAndNoneStaysOpen) {
    const int before = openDescriptors();
    {
        fw::OpenFolders folders;
        folders.keep(true);
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 20; ++i) {
                const QString path = make(QString("f%1/item").arg(i), QByteArray::number(i));
                const std::optional<fw::ItemAt> item = folders.at(path);
                ASSERT_TRUE(item);
                EXPECT_EQ(contentAt(*item), QByteArray::number(i));
            }
        EXPECT_LE(openDescriptors(), before + 8) << "a few folders are kept, not all";
        folders.keep(false);
        EXPECT_EQ(openDescriptors(), before) << "ending closes every one";
        folders.keep(true);
        ASSERT_TRUE(folders.at(make("last/item", "x")));
    }
    EXPECT_EQ(openDescriptors(), before) << "and so does the end of the folders' owner";
}

namespace {

fw::FolderId idOf(const QString& folder) {
    fw::FolderId id;
    const int fd = ::open(fw::encodeFileName(folder).constData(), O_PATH | O_DIRECTORY);
    EXPECT_TRUE(fd >= 0 && fw::folderIdOf(fd, id)) << folder.toStdString();
    ::close(fd);
    return id;
}

} // namespace

// A folder is held only when it is the one expected at its path; a folder
// swapped for a link to another, or for a file, is refused whether folders
// are kept or not, and says why.
TEST_F(OpenFoldersTest, AFolderIsHeldOnlyWhenItIsTheOneExpected) {
    struct Case {
        const char* fault;
        void (*swap)(const QString& one, const QString& other);
        int error;
    };
    const Case cases[] = {
        {"the folder there now", [](const QString&, const QString&) {}, 0},
        {"a link to another folder in its place",
         [](const QString& one, const QString& other) {
             ASSERT_TRUE(QDir().rename(one, one + "-away"));
             ASSERT_TRUE(QFile::link(other, one));
         },
         ESTALE},
        {"another folder moved into its place",
         [](const QString& one, const QString& other) {
             ASSERT_TRUE(QDir().rename(one, one + "-away"));
             ASSERT_TRUE(QDir().rename(other, one));
         },
         ESTALE},
        {"a file in its place",
         [](const QString& one, const QString&) {
             ASSERT_TRUE(QDir().rename(one, one + "-away"));
             QFile file(one);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         ENOTDIR},
    };
    for (const bool keeping : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.fault) + (keeping ? ", kept" : ""));
            QTemporaryDir scratch;
            const QString one = scratch.filePath("one");
            const QString other = scratch.filePath("other");
            ASSERT_TRUE(QDir().mkdir(one) && QDir().mkdir(other));
            const fw::FolderId expected = idOf(one);
            fw::OpenFolders folders;
            folders.keep(keeping);
            c.swap(one, other);
            fw::FolderId seen;
            errno = 0;
            EXPECT_EQ(folders.hold(one, expected, seen), c.error == 0);
            if (c.error == 0)
                EXPECT_TRUE(seen.sameFolder(expected));
            else
                EXPECT_EQ(errno, c.error);
            EXPECT_TRUE(folders.hold(scratch.path(), std::nullopt, seen))
                << "without an expectation, the folder there now";
            EXPECT_TRUE(seen.sameFolder(idOf(scratch.path())));
        }
    }
}

// Once held, a folder names its items until another is held, however many
// other folders are used meanwhile and whatever takes its path.
TEST_F(OpenFoldersTest, AHeldFolderStaysTheOneHeldWhateverElseIsUsed) {
    const QString a = make("one/a", "held");
    make("other/a", "not held");
    fw::OpenFolders folders;
    folders.keep(true);
    fw::FolderId seen;
    ASSERT_TRUE(folders.hold(dir.filePath("one"), idOf(dir.filePath("one")), seen));
    ASSERT_TRUE(QDir(dir.path()).rename("one", "one-away"));
    ASSERT_TRUE(QFile::link(dir.filePath("other"), dir.filePath("one")));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(folders.at(make(QString("f%1/item").arg(i), "x")));
    EXPECT_EQ(contentAt(*folders.at(a)), "held");
}

// A folder kept from before that has since left its path is no reason to
// refuse the one expected there now.
TEST_F(OpenFoldersTest, AKeptFolderThatLeftItsPathGivesWayToTheOneExpected) {
    const QString a = make("one/a", "old");
    fw::OpenFolders folders;
    folders.keep(true);
    ASSERT_TRUE(folders.at(a));
    ASSERT_TRUE(QDir(dir.path()).rename("one", "one-away"));
    make("one/a", "new");
    fw::FolderId seen;
    ASSERT_TRUE(folders.hold(dir.filePath("one"), idOf(dir.filePath("one")), seen));
    EXPECT_EQ(contentAt(*folders.at(a)), "new");
}

// An item found in a kept folder is named in that folder for as long as it
// is held, though the folder is let go meanwhile (another took its path, or
// many others were used): its descriptor is not closed under it, so it
// cannot come to name the folder opened next.
TEST_F(OpenFoldersTest, AnItemHeldNamesItsFolderAfterTheFolderIsLetGo) {
    const QString a = make("one/a", "old");
    make("other/a", "other");
    const int before = openDescriptors();
    {
        fw::OpenFolders folders;
        folders.keep(true);
        const std::optional<fw::ItemAt> item = folders.at(a);
        ASSERT_TRUE(item);
        ASSERT_TRUE(QDir(dir.path()).rename("one", "one-away"));
        make("one/a", "new");
        fw::FolderId seen;
        ASSERT_TRUE(folders.hold(dir.filePath("one"), idOf(dir.filePath("one")), seen));
        EXPECT_EQ(contentAt(*folders.at(a)), "new") << "the folder held now";
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(folders.at(make(QString("f%1/item").arg(i), "x")));
        const int opened = ::open(fw::encodeFileName(dir.filePath("other")).constData(),
                                  O_PATH | O_DIRECTORY | O_CLOEXEC);
        EXPECT_EQ(contentAt(*item), "old") << "the item's own folder, not one opened since";
        EXPECT_TRUE(fw::renameNoReplaceAt(*item, fw::ItemAt{item->folder, "b"}, a, a).ok);
        EXPECT_TRUE(QFile::exists(dir.filePath("one-away/b")));
        EXPECT_TRUE(QFile::exists(dir.filePath("other/a")));
        ::close(opened);
        folders.keep(false);
    }
    EXPECT_EQ(openDescriptors(), before) << "the item's folder is closed once it goes";
}

// A walk goes down the spine of a comb first and then back to the tooth
// beside each level: each tooth's trail is its own level on the spine's
// levels above it, which it shares, so the trails of a tree take a level a
// folder whatever its shape. A tooth's trail used to copy every level above
// it, as many as the spine's trails together in a comb. A trail longer than
// a recursion could let go of goes too.
TEST(FolderTrail, TrailsBranchingOffALongerOneShareItsLevels) {
    constexpr int Depth = 2000;
    std::vector<fw::FolderTrail> spine{fw::FolderTrail(fw::FolderId{1, 1, 0})};
    for (int level = 1; level < Depth; ++level)
        spine.push_back(spine.back().below(fw::FolderId{1, ino_t(1 + level), 0}));
    const fw::FolderTrail& deepest = spine.back();
    for (int level = Depth - 1; level >= 0; --level) {
        const fw::FolderTrail tooth =
            deepest.first(level + 1).below(fw::FolderId{2, ino_t(1 + level), 7});
        ASSERT_EQ(tooth.levels(), level + 2);
        ASSERT_EQ(tooth.folder().device, 2u);
        ASSERT_TRUE(tooth.first(level + 1).sameTrail(spine[size_t(level)]));
        ASSERT_EQ(&tooth.level(0), &deepest.level(0)) << level;
    }
    fw::FolderTrail longest = spine.back();
    spine.clear();
    for (int level = Depth; level < 300000; ++level)
        longest = longest.below(fw::FolderId{1, ino_t(1 + level), 0});
    EXPECT_EQ(longest.fromTop().size(), 300000u);
}
