/*
 * Checks how paths handed to the program at launch become the rows it works on. Each test passes
 * paths and a launch folder to OpenedDocuments::receive, then compares the returned count with two
 * parallel lists, paths and names, that must stay in step. The last test goes further: it lays out
 * real files and links, renames whatever was taken and compares the whole tree, so taking the
 * wrong file shows up on disk as well as in the lists.
 */
#include "mainwindow/openeddocuments.h"

#include "files/folderitem.h"
#include "framework/core/filenames.h"
#include "intakefixture.h"
#include "support/rawfiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Compares by device and inode, so two spellings of one path count as equal. lstat keeps a link as
// the last name distinct from its target: O/tail must not pass for O/sub. An item that is missing
// on either side gives false.
bool sameItem(const QByteArray& a, const QByteArray& b) {
    struct stat sa {};
    struct stat sb {};
    return ::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

using OpenedDocumentsTest = IntakeFixture;

TEST_F(OpenedDocumentsTest, DocumentsAreHeldNewestFirstAndCounted) {
    const QString a = makeFile("a"), b = makeFile("b");
    QStringList pfad, name;
    EXPECT_EQ(OpenedDocuments::receive({a, b}, QString(), pfad, name), 2);
    // Each document goes in front of those taken before it, so {a, b} ends as {b, a}.
    EXPECT_EQ(pfad, QStringList({b, a}));
    EXPECT_EQ(name, QStringList({"b", "a"}));
}

TEST_F(OpenedDocumentsTest, PathsThatNameNoItemAreSkippedNotKept) {
    const QString a = makeFile("a");
    makeFile("sub/rel.txt");
    QStringList pfad, name;
    // Of five paths the empty one and the missing one drop out, leaving 3. The same file given
    // twice stays twice, and a trailing slash still yields the name rel.txt.
    const int taken = OpenedDocuments::receive(
        {"", path("missing"), a, "sub/rel.txt", "sub/../sub/rel.txt/"}, root.path(), pfad, name);
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(pfad, QStringList({path("sub/rel.txt"), path("sub/rel.txt"), a}))
        << "relative paths count from the launch's folder";
    EXPECT_EQ(name, QStringList({"rel.txt", "rel.txt", "a"}));
}

// S/link leads to O/sub, so for the kernel (and for `cat`) S/link/../a.txt is
// O/a.txt: the document taken, and renamed through the file layer, is that
// file, and S/a.txt beside the link stays as it was.
const RawTree LinkLayout = {
    {"O", "<dir>"},      {"O/a.txt", "in O"},     {"O/caf\xe9", "in O, not UTF-8"},
    {"O/sub", "<dir>"},  {"O/tail", "<link>sub"}, {"S", "<dir>"},
    {"S/a.txt", "in S"}, {"S/caf\xe9", "in S"},   {"S/link", "<link>../O/sub"},
};

struct DocumentCase {
    const char* what;
    const char* workingFolder; // relative to the scratch folder
    QByteArray given;          // relative, or absolute inside the scratch folder
    bool absolute;
    QByteArray named; // the item the kernel names; empty when it names none
};

// S/a.txt exists, so shortening "S/missing/../a.txt" as text would find a file. The expected empty
// result shows that the folders before '..' must really exist and be folders.
const DocumentCase DocumentCases[] = {
    {"a link then '..'", "", "S/link/../a.txt", false, "O/a.txt"},
    {"'.' steps around the link", "", "S/./link/./../a.txt", false, "O/a.txt"},
    {"double slashes around the link", "", "S//link//..//a.txt", false, "O/a.txt"},
    {"a link as the last name is renamed as itself", "", "S/link/../tail", false, "O/tail"},
    {"a relative path from the launch's folder", "S", "link/../a.txt", false, "O/a.txt"},
    {"an absolute path", "S", "S/link/../a.txt", true, "O/a.txt"},
    {"a name that is not UTF-8", "", "S/link/../caf\xe9", false, "O/caf\xe9"},
    {"a missing folder before '..'", "", "S/missing/../a.txt", false, ""},
    {"a file before '..'", "", "S/a.txt/../a.txt", false, ""},
};

// The layout as the tree reads it back, with the named item renamed.
RawTree expectedAfter(const QByteArray& named) {
    RawTree tree;
    for (const auto& [path, content] : LinkLayout)
        tree[path] = content.startsWith("<link>") ? QByteArray("<link>") : content;
    if (!named.isEmpty()) {
        // Copied out before the erase, which would destroy it. For O/a.txt the part up to the
        // slash is "O/", so the content moves to O/renamed.
        const QByteArray content = tree[named];
        tree.erase(named);
        tree[named.left(named.lastIndexOf('/') + 1) + "renamed"] = content;
    }
    return tree;
}

TEST_F(OpenedDocumentsTest, ADocumentIsTheItemTheKernelNamesThroughLinksAndDotDot) {
    const QByteArray scratch = fw::encodeFileName(root.path());
    const RawFolderCleaner cleaner(scratch);
    for (const DocumentCase& c : DocumentCases) {
        // The previous case renamed an item, so the layout is laid afresh for each one.
        emptyRawFolder(scratch);
        ASSERT_TRUE(layRawTree(scratch, LinkLayout)) << c.what;
        const QByteArray given = c.absolute ? scratch + '/' + c.given : c.given;
        QStringList pfad, name;
        const int taken = OpenedDocuments::receive(
            {fw::decodeFileName(given)}, fw::decodeFileName(scratch + '/' + c.workingFolder), pfad,
            name);
        EXPECT_EQ(taken, c.named.isEmpty() ? 0 : 1) << c.what;
        // Whatever was taken is renamed, as the job would.
        for (const QString& path : pfad) {
            const fw::FolderItem document(path);
            // Has to come before the rename, after which the old path no longer leads to the item.
            EXPECT_TRUE(sameItem(fw::encodeFileName(path), scratch + '/' + c.named))
                << c.what << ": " << fw::encodeFileName(path).constData();
            EXPECT_TRUE(document.renameNoReplace(document.parent().child("renamed"))) << c.what;
        }
        EXPECT_EQ(rawTreeOf(scratch), expectedAfter(c.named)) << c.what;
    }
}

} // namespace
