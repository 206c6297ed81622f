/*
 * Checks that looking up an item or a folder by path gives the real path the kernel would reach.
 * The fixture lays a small tree with links in a scratch folder before each test; paths are given
 * under root, while results are expected under realRoot. A table drives the item lookups, which
 * keep a link in the last place as itself, and a second one the folder lookups, which follow it.
 * Failures are compared by errno value.
 */
#include "files/pathlookup.h"
#include "framework/core/filenames.h"
#include "support/rawfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// S/link leads to O/sub, so "S/link/.." is O for the kernel, never S.
const RawTree Layout = {
    {"O", "<dir>"},      {"O/a.txt", "in O"},     {"O/caf\xe9", "in O, not UTF-8"},
    {"O/sub", "<dir>"},  {"O/tail", "<link>sub"}, {"S", "<dir>"},
    {"S/a.txt", "in S"}, {"S/caf\xe9", "in S"},   {"S/link", "<link>../O/sub"},
};

// With a null buffer realpath allocates its answer, so the bytes are copied and the buffer freed
// here. A failure gives an empty array, and free accepts the null.
QByteArray realPathOf(const QByteArray& path) {
    char* real = ::realpath(path.constData(), nullptr);
    const QByteArray bytes = real ? QByteArray(real) : QByteArray();
    std::free(real);
    return bytes;
}

// lstat does not follow a last link, so a link matches itself and not the folder it leads to. An
// inode number is unique only within one device, hence both are compared.
bool sameItem(const QByteArray& a, const QByteArray& b) {
    struct stat sa {};
    struct stat sb {};
    return ::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A scratch folder with Layout laid in it.
class PathLookUp : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members are built in this order and destroyed in reverse: root needs dir's path, and cleaner
    // goes while dir still stands.
    QByteArray root = fw::encodeFileName(dir.path());
    RawFolderCleaner cleaner{root};
    QByteArray realRoot;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(layRawTree(root, Layout));
        // The scratch path may itself lead through a link, as where the temporary folder is one;
        // root and realRoot then differ.
        realRoot = realPathOf(root);
    }
};

struct LookUpCase {
    const char* what;
    const char* workingFolder; // relative to the scratch folder; nullptr for none
    QByteArray given;          // relative, or absolute inside the scratch folder
    bool absolute;
    // Compared only where error is 0.
    QByteArray named; // relative to the scratch folder, as its real path
    int error;
};

// In the first row S/link leads to O/sub, whose '..' is O, which gives O/a.txt. Cleaning the text
// first would give S/a.txt, which exists too, so only the path tells the wrong answer from the
// right one.
const LookUpCase LookUpCases[] = {
    {"a link then '..' leaves the folder the link leads to", "", "S/link/../a.txt", false,
     "O/a.txt", 0},
    {"'.' steps around the link", "", "S/./link/./../a.txt", false, "O/a.txt", 0},
    {"double slashes around the link", "", "S//link//..//a.txt", false, "O/a.txt", 0},
    {"a link as the last name stays the link", "", "S/link/../tail", false, "O/tail", 0},
    {"a trailing slash is dropped and the link stays itself", "", "S/link/", false, "S/link", 0},
    {"'..' as the last name is the folder it leads to", "", "S/link/..", false, "O", 0},
    {"'.' as the last name is the folder it leads to", "", "S/link/.", false, "O/sub", 0},
    {"a relative path counts from the working folder", "S", "link/../a.txt", false, "O/a.txt", 0},
    {"an absolute path does not", "S", "S/link/../a.txt", true, "O/a.txt", 0},
    {"a name that is not UTF-8 keeps its bytes", "", "S/link/../caf\xe9", false, "O/caf\xe9", 0},
    {"an item that does not exist is still named", "", "S/link/../none", false, "O/none", 0},
    {"a missing folder before '..' names nothing", "", "S/missing/../a.txt", false, "", ENOENT},
    {"a file before '..' names nothing", "", "S/a.txt/../a.txt", false, "", ENOTDIR},
    {"a relative path without a working folder names nothing", nullptr, "S/a.txt", false, "",
     EINVAL},
    {"an empty path names nothing", "", "", false, "", ENOENT},
};

TEST_F(PathLookUp, NamesWhatTheKernelNamesNeverWhatTheTextSays) {
    for (const LookUpCase& c : LookUpCases) {
        // An empty workingFolder still gives a path, root and a slash; only nullptr gives the null
        // QString that stands for no working folder.
        const QString working =
            c.workingFolder ? fw::decodeFileName(root + '/' + c.workingFolder) : QString();
        const QByteArray given = c.absolute ? root + '/' + c.given : c.given;
        QString item;
        const fw::Result found = fw::lookUpItem(fw::decodeFileName(given), working, item);
        if (c.error != 0) {
            EXPECT_FALSE(found) << c.what;
            EXPECT_EQ(found.errorCode, c.error) << c.what << ": " << found.error.toStdString();
            continue;
        }
        ASSERT_TRUE(found) << c.what << ": " << found.error.toStdString();
        const QByteArray named = fw::encodeFileName(item);
        EXPECT_EQ(named, realRoot + '/' + c.named) << c.what;
        // The kernel's own lookup of the path as given reaches the same item
        // (a trailing slash would make it follow the last link).
        const QByteArray kernelPath =
            c.absolute ? given
                       : fw::encodeFileName(working.isNull() ? dir.path() : working) + '/' + given;
        // O/none is left out here: sameItem needs both paths to exist.
        if (!given.endsWith('/') && ::access(named.constData(), F_OK) == 0) {
            EXPECT_TRUE(sameItem(kernelPath, named)) << c.what;
        }
    }
    EXPECT_EQ(rawTreeOf(root).size(), Layout.size()) << "looking up touches nothing";
}

TEST_F(PathLookUp, TheRootFolderIsItself) {
    for (const QString& given : QStringList{"/", "///", "/.", "/.."}) {
        QString item;
        ASSERT_TRUE(fw::lookUpItem(given, QString(), item)) << given.toStdString();
        EXPECT_EQ(item, "/") << given.toStdString();
    }
    QString item;
    // A C string ends at its first NUL, so handed on as one this path would name /a.
    EXPECT_EQ(fw::lookUpItem(QStringLiteral("/a") + QChar(0) + u'b', QString(), item).errorCode,
              EINVAL)
        << "a NUL ends no name early";
}

// A target folder is where its path leads, its own link included.
TEST_F(PathLookUp, AFolderIsWhereItsPathLeads) {
    // In the first case '..' after the link is O, so sub is O/sub. The second gives O/sub as well,
    // where lookUpItem would keep S/link.
    const struct {
        QByteArray path;
        QByteArray folder;
        int error;
    } cases[] = {
        {"/S/link/../sub", "/O/sub", 0}, {"/S/link", "/O/sub", 0},  {"/S//./", "/S", 0},
        {"/O/tail", "/O/sub", 0},        {"/S/a.txt", "", ENOTDIR}, {"/S/missing", "", ENOENT},
    };
    for (const auto& c : cases) {
        QString folder;
        const fw::Result found = fw::lookUpFolder(fw::decodeFileName(root + c.path), folder);
        EXPECT_EQ(found.errorCode, c.error) << c.path.constData();
        if (c.error == 0) {
            EXPECT_EQ(fw::encodeFileName(folder), realRoot + c.folder) << c.path.constData();
        }
    }
    QString folder;
    // No working folder can be passed here, so a relative path has nothing to count from.
    EXPECT_EQ(fw::lookUpFolder("relative", folder).errorCode, EINVAL);
}

} // namespace
