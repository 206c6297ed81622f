#include "caseblindops.h"
#include "jobfixture.h"

#include "files/volumes.h"
#include "renamejob/jobtexts.h"
#include "support/volumes.h"

#include <atomic>
#include <climits>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <string_view>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// The calls on a volume that ask what it refuses, or what kind it is, as
// this process makes them: each one is passed on to the system's own.
std::atomic<int> noReplaceRenames = 0;
std::atomic<int> linksTried = 0;
std::atomic<int> volumeLooks = 0;
std::atomic<int> notesWritten = 0;

template <class Call> Call systemsOwn(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) noexcept {
    static const auto call =
        systemsOwn<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    noReplaceRenames += (flags & RENAME_NOREPLACE) != 0;
    return call(fromFolder, from, toFolder, to, flags);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to,
                      int flags) noexcept {
    static const auto call = systemsOwn<int (*)(int, const char*, int, const char*, int)>("linkat");
    ++linksTried;
    return call(fromFolder, from, toFolder, to, flags);
}

// Counts the writes of this process's notes file, of what a kill would
// leave behind.
extern "C" ssize_t pwrite(int fd, const void* bytes, size_t n, off_t at) {
    static const auto call = systemsOwn<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length > 0 &&
        std::string_view(target, size_t(length)).find("/.quindle-notes-") != std::string_view::npos)
        ++notesWritten;
    return call(fd, bytes, n, at);
}

extern "C" int fstatfs(int fd, struct statfs* out) noexcept {
    static const auto call = systemsOwn<int (*)(int, struct statfs*)>("fstatfs");
    ++volumeLooks;
    return call(fd, out);
}

namespace {

// Cases that hold on any volume that takes names differing only in letter
// case as one, run through the file operations given.
class CaseBlind : public JobFixture {
protected:
    // a.txt and x.txt are taken in, x.txt is deleted, and a name list gives
    // a.txt the name "X" and x.txt the name "y". The row of x.txt never
    // reaches a.txt's file, now X.txt, through its own name, which the volume
    // takes for X.txt: it fails, and Undo gives a.txt back. Rows walked (a
    // listing that vouches for no number, as such a volume's) and given one
    // by one alike, each in a folder of its own.
    void expectAGoneRowNeverTakesWhatWasPlacedUnderItsNameInAnotherCase(FileOps& with) {
        for (const bool walked : {true, false}) {
            SCOPED_TRACE(walked ? "walked" : "given one by one");
            const QString folder = walked ? "src/walked" : "src/given";
            freshHost();
            arrange({{folder, "<dir>"}, {folder + "/a.txt", "A"}, {folder + "/x.txt", "X"}});
            if (walked) {
                walkIntoBatch(folder);
                listInOrder({folder + "/a.txt", folder + "/x.txt"});
                host.listedInodes.assign(host.listedInodes.size(), 0);
            } else {
                addToBatch(folder + "/a.txt");
                addToBatch(folder + "/x.txt");
            }
            ASSERT_TRUE(QFile::remove(dir.filePath(folder + "/x.txt")));
            useNames({"X", "y"});

            ASSERT_TRUE(runJob(with));
            EXPECT_EQ(host.cell(0), "X.txt");
            EXPECT_EQ(host.cell(1), JobTexts::RenamingFailed);
            EXPECT_EQ(treeOf(dir.filePath(folder)), Tree({{"X.txt", "A"}}));
            ASSERT_TRUE(runUndo(with));
            EXPECT_EQ(treeOf(dir.filePath(folder)), Tree({{"a.txt", "A"}}));
            EXPECT_TRUE(host.messages.isEmpty());
        }
    }
};

TEST_F(CaseBlind, AGoneRowNeverTakesWhatWasPlacedUnderItsNameInAnotherCase) {
    CaseBlindOps caseBlind(ops);
    expectAGoneRowNeverTakesWhatWasPlacedUnderItsNameInAnotherCase(caseBlind);
}

// On a volume that tells case apart, the file under the other case is the
// row's own, and is renamed.
TEST_F(CaseBlind, AFileUnderAnotherCaseOfAPlacedNameIsItsOwnRowsWhereCaseCounts) {
    addFile("a.txt", "A");
    addFile("x.txt", "X");
    useNames({"X", "y"});
    ASSERT_TRUE(runJob());
    EXPECT_EQ(host.cell(1), "y.txt");
    EXPECT_EQ(tree(), Tree({{"src/X.txt", "A"}, {"src/y.txt", "X"}})) << describe(tree());
}

// The batch folder "src" is an exFAT volume mounted through FUSE, as a camera
// card or USB stick often is: it refuses renames that must not replace and
// hard links, takes names differing only in letter case as one (each with an
// inode number of its own), and refuses some letters in names. Run as root,
// the FUSE driver takes only a block device, so the image is attached to a
// loop device.
class FatVolume : public CaseBlind {
protected:
    volumes::LoopVolume card;

    void SetUp() override {
        CaseBlind::SetUp();
        if (const QString why = card.mountExfat(src); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    void TearDown() override { card.unmount(); }
};

} // namespace

// On an exFAT volume the job renames, and Undo takes back, as on any other: a
// taken name, a case twin among them, and a name the volume refuses fail
// their rows with nothing lost; a change of letter case alone goes through.
TEST_F(FatVolume, RenamesAndUndoesWithoutReplacingAnything) {
    const Tree before = {{"src/a.txt", "A"},    {"src/photo.jpg", "P"}, {"src/c.txt", "C"},
                         {"src/keep.txt", "K"}, {"src/d.txt", "D"},     {"src/F", "<dir>"},
                         {"src/F/x.txt", "X"}};
    arrange(before);
    for (const char* name : {"a.txt", "photo.jpg", "c.txt", "d.txt", "F"})
        addToBatch(QStringLiteral("src/") + name);
    useNames({"b", "Photo", "KEEP", "d?", "G"});

    ASSERT_TRUE(runJob());
    const QString failed = JobTexts::RenamingFailed;
    const QStringList cells = {"b.txt", "Photo.jpg", failed, failed, "G"};
    for (int32_t row = 0; row < cells.size(); ++row)
        EXPECT_EQ(host.cell(row), cells[row]) << "row " << row;
    EXPECT_EQ(tree(), Tree({{"src/b.txt", "A"},
                            {"src/Photo.jpg", "P"},
                            {"src/c.txt", "C"},
                            {"src/keep.txt", "K"},
                            {"src/d.txt", "D"},
                            {"src/G", "<dir>"},
                            {"src/G/x.txt", "X"}}))
        << describe(tree());

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), before) << describe(tree());
    EXPECT_TRUE(host.journal.isEmpty());
}

// Copies onto the volume are built under a hidden name there (it makes no
// unnamed files) and take their names the same way; Undo removes them.
TEST_F(FatVolume, CopiesOntoItAndUndoRemovesTheCopies) {
    const Tree before = {{"dst/a.jpg", "A"}, {"dst/F", "<dir>"}, {"dst/F/x.jpg", "X"}};
    arrange(before);
    addToBatch("dst/a.jpg");
    addToBatch("dst/F");
    host.settings.NameNummer = 1;
    host.settings.UseCopyFile = true;
    host.settings.DefaultTargetFolder = src;

    ASSERT_TRUE(runJob());
    EXPECT_EQ(host.cell(0), "1.jpg");
    EXPECT_EQ(host.cell(1), "2");
    Tree copied = before;
    copied.insert({{"src/1.jpg", "A"}, {"src/2", "<dir>"}, {"src/2/x.jpg", "X"}});
    EXPECT_EQ(tree(), copied) << describe(tree());

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), before) << describe(tree());
}

// The volume's listing gives its files other inode numbers than their own:
// the walk vouches for none of them, the job looks at each file itself, and
// Undo takes every one back.
TEST_F(FatVolume, UndoTakesBackTheFilesOfAWalkedFolder) {
    const Tree before = {
        {"src/a.txt", "A"}, {"src/b.txt", "B"}, {"src/F", "<dir>"}, {"src/F/c.txt", "C"}};
    arrange(before);
    walkIntoBatch("src");
    EXPECT_EQ(host.listedInodes, std::vector<ino_t>(3, 0));

    ASSERT_TRUE(runJob());
    EXPECT_EQ(host.journal.count(), 3);
    EXPECT_EQ(tree().count("src/F/c.txt"), 0u) << describe(tree());
    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), before) << describe(tree());
    EXPECT_TRUE(host.journal.isEmpty());
}

// The card is asked once per job, and once per Undo, whether it renames
// without replacing and makes hard links, and what kind of volume it is,
// the sweep of its folder ahead of the rows included; every later row
// reserves its new name at once. Within a job, a folder kept open stays on
// its volume, which is not offered the refused rename again even where it
// is asked for a link.
TEST_F(FatVolume, IsAskedOncePerJobWhatItRefusesAndWhatItIs) {
    constexpr int Rows = 24;
    for (int i = 0; i < Rows; ++i)
        addFile(QStringLiteral("f%1.txt").arg(i), QByteArray::number(i));
    const Tree before = tree();
    for (const char* step : {"job", "Undo"}) {
        SCOPED_TRACE(step);
        noReplaceRenames = linksTried = volumeLooks = 0;
        ASSERT_TRUE(std::strcmp(step, "job") == 0 ? runJob() : runUndo());
        EXPECT_EQ(noReplaceRenames, 1);
        EXPECT_EQ(linksTried, 1);
        EXPECT_EQ(volumeLooks, 1);
    }
    EXPECT_EQ(tree(), before) << describe(tree());

    noReplaceRenames = linksTried = 0;
    const fw::VolumesKnownOnce volumes;
    const KeptFolders kept(ops);
    for (int i = 0; i < 2; ++i) {
        const QString from = src + QStringLiteral("/f%1.txt").arg(i);
        EXPECT_EQ(ops.renameNoReplace(from, from + ".new").errorCode, EOPNOTSUPP);
    }
    EXPECT_EQ(noReplaceRenames, 1);
    EXPECT_EQ(linksTried, 2);
}

// A card makes its numbers up, so that a placeholder on it is known by its
// note alone (its name, empty, and times no earlier than the note): each
// row notes its placeholder once, before it is made. Besides, the link the
// job tries once, to learn that the card refuses it, is noted before it is
// tried, and the job's end writes the file once more.
TEST_F(FatVolume, EachRowNotesItsPlaceholderOnce) {
    constexpr int Rows = 6;
    for (int i = 0; i < Rows; ++i)
        addFile(QStringLiteral("f%1.txt").arg(i), QByteArray::number(i));
    const Tree before = tree();
    notesWritten = 0;
    ASSERT_TRUE(runJob());
    EXPECT_EQ(tree().count("src/5.txt"), 1u) << describe(tree());
    EXPECT_LE(notesWritten, Rows + 2);
    ASSERT_TRUE(runUndo());
    EXPECT_EQ(tree(), before) << describe(tree());
}

TEST_F(FatVolume, AGoneRowNeverTakesWhatWasPlacedUnderItsNameInAnotherCase) {
    expectAGoneRowNeverTakesWhatWasPlacedUnderItsNameInAnotherCase(ops);
}
