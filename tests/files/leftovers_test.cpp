#include "files/leftovers.h"
#include "support/deeptrees.h"
#include "support/foreignlock.h"
#include "support/goneprocess.h"
#include "support/rawfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using fw::Leftover;

QByteArray nameOf(const char* kind, pid_t process, int count, const QByteArray& own = {}) {
    QByteArray name = ".quindle-" + QByteArray(kind) + '-' + QByteArray::number(process) + '-' +
                      QByteArray::number(count);
    return own.isEmpty() ? name : name + '-' + own;
}

TEST(LeftoverNames, EachKindReadsBackAsMadeAndNoOtherNameReadsAsOurs) {
    struct Made {
        Leftover kind;
        QByteArray own;
        QByteArray ownKept;
    };
    const QByteArray longest(255, 'n');
    const Made made[] = {
        {Leftover::Save, {}, {}},
        {Leftover::PartMade, "a.txt", {}},
        {Leftover::SetAside, "a.txt", "a.txt"},
        {Leftover::SetAside, "caf\xe9 \xff.txt", "caf\xe9 \xff.txt"},
        {Leftover::SetAside, longest, {}},
    };
    QSet<QByteArray> names;
    for (const Made& m : made) {
        const QByteArray name = fw::leftoverName(m.kind, m.own);
        names.insert(name);
        EXPECT_LE(name.size(), 255) << name.constData();
        const std::optional<fw::LeftoverName> read = fw::parseLeftoverName(name);
        ASSERT_TRUE(read) << name.constData();
        EXPECT_EQ(read->kind, m.kind) << name.constData();
        EXPECT_EQ(read->process, ::getpid()) << name.constData();
        EXPECT_EQ(read->ownName, m.ownKept) << name.constData();
    }
    EXPECT_EQ(names.size(), qsizetype(std::size(made))) << "no name is given twice";

    const char* notOurs[] = {
        ".quindle-12-3",            // an older version's name, of no known kind
        ".quindle-part-12-3-a.txt", // only a set-aside file carries a name
        ".quindle-kept-12-3-",
        ".quindle-kept-12-3-..",
        ".quindle-kept-x-3",
        ".quindle-save-12",
        ".quindle-save-12-",
        "quindle-save-12-3",
        ".quindle-save-12-3x",
        ".quindle-notes",
    };
    for (const char* name : notOurs)
        EXPECT_FALSE(fw::parseLeftoverName(name)) << name;
}

// What gone processes left is swept: save temporaries and part-made copies
// go (a copied folder whole, a link inside it as itself), set-aside files go
// back under their own names where those are free. What a running process
// holds, a set-aside file whose name is taken and anything not of our making
// stay.
TEST(LeftoverSweep, RemovesOnlyWhatGoneProcessesMadeAndPutsSetAsideFilesBack) {
    QTemporaryDir outside;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    const QByteArray root = dir.path().toUtf8();
    const RawFolderCleaner cleaner(root);
    ASSERT_TRUE(layRawTree(outside.path().toUtf8(), {{"kept.txt", "outside"}}));
    const pid_t gone = goneProcess();
    const pid_t running = ::getppid();
    const QByteArray part = nameOf("part", gone, 2);
    const RawTree before{
        {nameOf("save", gone, 1), "half a preset"},
        {part, "<dir>"},
        {part + "/a.txt", "copied"},
        {part + "/sub", "<dir>"},
        {part + "/sub/b.txt", "copied"},
        {part + "/sub/out", "<link>" + outside.path().toUtf8()},
        {nameOf("part", gone, 3), "a part-made file"},
        {nameOf("part", running, 4), "still being made"},
        {nameOf("kept", gone, 5, "a.txt"), "the user's a"},
        {nameOf("kept", gone, 6, "b.txt"), "the user's old b"},
        {"b.txt", "the new b"},
        {nameOf("kept", gone, 7), "the user's file of a long name"},
        {nameOf("kept", running, 8, "c.txt"), "set aside by a running job"},
        {nameOf("save", gone, 9), "<dir>"},
        {".quindle-notes", "the user's own"},
    };
    ASSERT_TRUE(layRawTree(root, before));

    const fw::Swept swept = fw::sweepLeftovers(root);

    EXPECT_EQ(rawTreeOf(root),
              (RawTree{
                  {"a.txt", "the user's a"},
                  {nameOf("kept", gone, 6, "b.txt"), "the user's old b"},
                  {"b.txt", "the new b"},
                  {nameOf("kept", gone, 7), "the user's file of a long name"},
                  {nameOf("part", running, 4), "still being made"},
                  {nameOf("kept", running, 8, "c.txt"), "set aside by a running job"},
                  {nameOf("save", gone, 9), "<dir>"},
                  {".quindle-notes", "the user's own"},
              }));
    EXPECT_EQ(rawTreeOf(outside.path().toUtf8()), (RawTree{{"kept.txt", "outside"}}));
    EXPECT_EQ(swept.removed, 3);
    EXPECT_EQ(swept.putBack, 1);
    EXPECT_EQ(swept.kept, 2);
}

// A set-aside item whose own name is held by an empty item of its kind
// (what a kill leaves: the placeholder of a new name) takes that name over,
// whoever sweeps; one whose own name holds data stays, and the sweep names
// it, unless it is an empty file itself (the placeholder of the hidden
// name), which goes. What a running process set aside stays whatever holds
// its name.
TEST(LeftoverSweep, PutsASetAsideItemBackOverAnEmptyItemOnlyNeverOverData) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = dir.path().toUtf8();
    const RawFolderCleaner cleaner(root);
    const pid_t gone = goneProcess();
    const pid_t running = ::getppid();
    ASSERT_TRUE(layRawTree(root, {
                                     {nameOf("kept", gone, 1, "a.txt"), "the user's a"},
                                     {"a.txt", ""},
                                     {nameOf("kept", gone, 2, "b.txt"), "the user's b"},
                                     {"b.txt", "another b"},
                                     {nameOf("kept", gone, 3, "D"), "<dir>"},
                                     {nameOf("kept", gone, 3, "D") + "/x", "X"},
                                     {"D", "<dir>"},
                                     {nameOf("kept", gone, 4, "E"), "<dir>"},
                                     {"E", "<dir>"},
                                     {"E/y", "Y"},
                                     {nameOf("kept", gone, 5, "f.txt"), "the user's f"},
                                     {"f.txt", "<dir>"},
                                     {nameOf("kept", running, 6, "g.txt"), "still aside"},
                                     {"g.txt", ""},
                                     {nameOf("kept", gone, 7, "h.txt"), ""},
                                     {"h.txt", "the user's h"},
                                 }));

    const fw::Swept swept = fw::sweepLeftovers(root);

    EXPECT_EQ(rawTreeOf(root), (RawTree{
                                   {"a.txt", "the user's a"},
                                   {nameOf("kept", gone, 2, "b.txt"), "the user's b"},
                                   {"b.txt", "another b"},
                                   {"D", "<dir>"},
                                   {"D/x", "X"},
                                   {nameOf("kept", gone, 4, "E"), "<dir>"},
                                   {"E", "<dir>"},
                                   {"E/y", "Y"},
                                   {nameOf("kept", gone, 5, "f.txt"), "the user's f"},
                                   {"f.txt", "<dir>"},
                                   {nameOf("kept", running, 6, "g.txt"), "still aside"},
                                   {"g.txt", ""},
                                   {"h.txt", "the user's h"},
                               }));
    EXPECT_EQ(swept.removed, 1);
    EXPECT_EQ(swept.putBack, 2);
    EXPECT_EQ(swept.kept, 3);
    const QSet<QByteArray> held = {nameOf("kept", gone, 2, "b.txt"), nameOf("kept", gone, 4, "E"),
                                   nameOf("kept", gone, 5, "f.txt")};
    EXPECT_TRUE(held.contains(swept.keptName)) << swept.keptName.constData();
    const std::optional<fw::LeftoverName> kept = fw::parseLeftoverName(swept.keptName);
    ASSERT_TRUE(kept);
    EXPECT_EQ(swept.keptOwnName, kept->ownName);
}

// A process that has ended but that its parent has not collected yet (as a
// killed program's process waits whose parent was killed with it, until the
// system gets round to it) is gone: what it set aside goes back.
TEST(LeftoverSweep, AProcessThatEndedIsGoneBeforeItsParentCollectsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = dir.path().toUtf8();
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, id_t(ended), &info, WEXITED | WNOWAIT), 0);
    ASSERT_TRUE(layRawTree(root, {{nameOf("kept", ended, 1, "a.txt"), "the user's a"}}));

    const fw::Swept swept = fw::sweepLeftovers(root);
    ::waitpid(ended, nullptr, 0);

    EXPECT_EQ(rawTreeOf(root), (RawTree{{"a.txt", "the user's a"}}));
    EXPECT_EQ(swept.putBack, 1);
}

// While any process holds the folder (a job placing items there, in
// whatever PID namespace), a sweep touches nothing in it, even what is named
// for a process of a number that runs nowhere here; once it is let go, the
// next sweep clears it.
TEST(LeftoverSweep, TouchesNothingInAFolderAnotherProcessHolds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = dir.path().toUtf8();
    const RawFolderCleaner cleaner(root);
    const pid_t gone = goneProcess();
    const RawTree before{
        {nameOf("part", gone, 1), "<dir>"},
        {nameOf("part", gone, 1) + "/a.txt", "being copied"},
        {nameOf("save", gone, 2), "being saved"},
        {nameOf("kept", gone, 3, "b.txt"), "set aside"},
    };
    ASSERT_TRUE(layRawTree(root, before));

    // A held folder is held by its open file description: another one of
    // this very process is as foreign to it as another process's.
    fw::LeftoverFolder held(root);
    ASSERT_TRUE(held.held());
    const fw::Swept whileHeld = fw::sweepLeftovers(root);
    EXPECT_TRUE(whileHeld.inUse);
    EXPECT_EQ(rawTreeOf(root), before);

    held.release();
    const fw::Swept after = fw::sweepLeftovers(root);
    EXPECT_FALSE(after.inUse);
    EXPECT_EQ(after.removed, 2);
    EXPECT_EQ(rawTreeOf(root), (RawTree{{"b.txt", "set aside"}}));
}

// A run waits for a busy folder once, whichever of its steps meets it
// first: after one that waits in its own way (giving way to the window
// meanwhile) has noted it, one that would wait on the caller's thread tries
// it once and finds it busy at once, and what that one waits for in vain
// the others know in turn. The next run knows none of them.
TEST(BusyFolders, ARunWaitsForABusyFolderOnceWhicheverStepMeetsItFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString one = dir.filePath("one");
    const QString two = dir.filePath("two");
    ASSERT_TRUE(QDir().mkdir(one) && QDir().mkdir(two));
    const ForeignLock lockOne(one);
    const ForeignLock lockTwo(two);
    ASSERT_TRUE(lockOne.holding() && lockTwo.holding());
    fw::LeftoverFolder heldOne(one.toUtf8());
    fw::LeftoverFolder heldTwo(two.toUtf8());
    ASSERT_TRUE(heldOne.busy() && heldTwo.busy());

    fw::BusyFolders run;
    run.note(one);
    // Never reached where it waits again.
    EXPECT_TRUE(run.stillBusy(heldOne, one, std::chrono::minutes(10)));
    EXPECT_FALSE(run.waitedFor(two));
    EXPECT_TRUE(run.stillBusy(heldTwo, two, std::chrono::milliseconds(20)));
    EXPECT_TRUE(run.waitedFor(two));
    EXPECT_EQ(run.first(), one);

    run.forget();
    EXPECT_FALSE(run.waitedFor(one));
    EXPECT_FALSE(run.waitedFor(two));
    EXPECT_TRUE(run.first().isEmpty());
}

// A part-made copy of a folder of that many levels, each level one file and
// one folder, laid level by level so that no path grows long.
bool layDeepLeftover(const QByteArray& root, const QByteArray& name, int depth) {
    return layDeepChain(root, name, depth, 1);
}

// Sweeps root in a child process that may open no file numbered `limit` or
// above, nothing but the standard streams open (`aboveOpen`: that many files
// besides them), which tells what the sweep did through a pipe, and in how
// many steps.
bool sweepUnderLimit(const QByteArray& root, rlim_t limit, bool aboveOpen, fw::Swept& out,
                     int& steps) {
    constexpr int Report = 1000; // above any limit set here
    int channel[2];
    if (::pipe(channel) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::dup2(channel[1], Report) != Report || ::close_range(3, Report - 1, 0) != 0)
            ::_exit(2);
        const rlim_t cap = aboveOpen ? 3 + limit : limit;
        const rlimit open{cap, cap};
        if (::setrlimit(RLIMIT_NOFILE, &open) != 0)
            ::_exit(2);
        const int folder = ::open(root.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        fw::Swept swept;
        int taken = 0;
        for (fw::Steps sweeping = fw::sweepLeftoverSteps(folder, root, swept); sweeping.next();)
            ++taken;
        const int counts[] = {swept.removed, swept.unfinished, int(swept.error.size()), taken};
        const bool written = ::write(Report, counts, sizeof counts) == ssize_t(sizeof counts);
        ::_exit(written ? 0 : 3);
    }
    ::close(channel[1]);
    int counts[4] = {};
    const bool read = child > 0 && ::read(channel[0], counts, sizeof counts) == sizeof counts;
    ::close(channel[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    out.removed = counts[0];
    out.unfinished = counts[1];
    out.error = QByteArray(counts[2], 'x');
    steps = counts[3];
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A killed copy's part-made folder 600 levels deep goes whole under a limit
// of 256 open files: the sweep keeps a few levels open, whatever the depth.
// Where even those cannot be had, the sweep says that it could not finish
// and why, and what is left stays as it is. One of 20,000 or 100,000 levels,
// far past the longest path, goes whole as well, in steps between which a
// caller may give way: going back up, the sweep used to open each level
// again from the top, and took minutes at 20,000 levels.
TEST(LeftoverSweep, ATreeOfAnyDepthGoesUnderALimitOfOpenFilesOrTheSweepSaysWhyNot) {
    struct Case {
        const char* what;
        int depth;
        rlim_t limit;
        bool aboveOpen;
        int removed;
        int unfinished;
    };
    const Case cases[] = {
        {"256 open files", 600, 256, false, 1, 0},
        {"three more than open already", 600, 3, true, 0, 1},
        {"20,000 levels", 20000, 64, false, 1, 0},
        {"100,000 levels", 100000, 64, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir(deepTreeFolderTemplate());
        ASSERT_TRUE(dir.isValid());
        const QByteArray root = dir.path().toUtf8();
        const DeepTreeRemover remover(dir.path());
        const QByteArray part = nameOf("part", goneProcess(), 1);
        ASSERT_TRUE(layDeepLeftover(root, part, c.depth));

        fw::Swept swept;
        int steps = 0;
        ASSERT_TRUE(sweepUnderLimit(root, c.limit, c.aboveOpen, swept, steps));
        EXPECT_EQ(swept.removed, c.removed);
        EXPECT_EQ(swept.unfinished, c.unfinished);
        EXPECT_EQ(swept.error.isEmpty(), c.unfinished == 0);
        if (c.removed) {
            EXPECT_GT(steps, c.depth / 1000);
        }
        struct stat st {};
        EXPECT_EQ(::fstatat(AT_FDCWD, (root + '/' + part).constData(), &st, AT_SYMLINK_NOFOLLOW),
                  c.removed ? -1 : 0);
    }
}

} // namespace
