/*
 * Checks the names given to files that a process may leave behind, and the sweep that clears them
 * up later. A name carries a kind, a process number and a count, and a set-aside file also its own
 * name where that fits. The first test makes such names and reads them back; the second lays out a
 * folder with names of a gone and a running process, sweeps it once and compares the whole tree.
 */
#include "framework/core/leftovers.h"
#include "support/goneprocess.h"
#include "support/rawfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <unistd.h>

namespace {

using fw::Leftover;

// Spells the name out by hand, because leftoverName puts in the number of the calling process and
// the sweep needs names of others.
QByteArray nameOf(const char* kind, pid_t process, int count, const QByteArray& own = {}) {
    QByteArray name = ".quindle-" + QByteArray(kind) + '-' + QByteArray::number(process) + '-' +
                      QByteArray::number(count);
    return own.isEmpty() ? name : name + '-' + own;
}

TEST(LeftoverNames, EachKindReadsBackAsMadeAndNoOtherNameReadsAsOurs) {
    // ownKept is what reading the name gives back: empty for a part-made file, which carries no
    // name, and for a set-aside one whose name leaves no room for the prefix.
    struct Made {
        Leftover kind;
        QByteArray own;
        QByteArray ownKept;
    };
    // 255 bytes is the longest file name Linux commonly allows, so nothing can be put before this
    // one within the limit.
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

    // A name that read as ours could be removed or renamed by a sweep. The row ending in two dots
    // matters most, as putting it back would aim at the parent folder.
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
    // Lies behind the link inside the part-made folder: a removal that followed the link would
    // delete kept.txt here.
    QTemporaryDir outside;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    const QByteArray root = dir.path().toUtf8();
    const RawFolderCleaner cleaner(root);
    ASSERT_TRUE(layRawTree(outside.path().toUtf8(), {{"kept.txt", "outside"}}));
    const pid_t gone = goneProcess();
    // The parent is alive but is not this process, so sparing only one's own names would not pass.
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

    // The save name borne by a folder stays, although its process is gone.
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
    // The save file, the part-made folder and the part-made file; the folder counts once, whatever
    // it holds.
    EXPECT_EQ(swept.removed, 3);
    EXPECT_EQ(swept.putBack, 1);
    // The old b, whose name is taken, and the file whose name was too long to carry. Files of the
    // running process and the folder with a save name are not counted.
    EXPECT_EQ(swept.kept, 2);
}

} // namespace
