#include "faultyfileops.h"
#include "jobfixture.h"

#include "renamejob/jobtexts.h"
#include "support/inodenumbers.h"

#include <map>
#include <set>

namespace {

// What a kind of volume keeps of its items, played through the file
// operations over the real disk: a volume without birth times (with or
// without file handles, which carry an inode's generation), an overlay that
// gives an item a new birth time when a rename copies it up from its lower
// layer, and one whose inode numbers are made up anew once the kernel lets
// its items go.
struct VolumeKind {
    const char* what;
    bool birthTimes;
    bool handles;
    bool copiesUp;
    bool numbersMadeUp;
    // Whether a file the user changed after the job still goes back: not
    // where its state is all that tells it.
    bool changedGoesBack;
};

const VolumeKind Kinds[] = {
    {"birth times kept", true, false, false, false, true},
    {"no birth times, file handles", false, true, false, false, true},
    {"no birth times nor file handles", false, false, false, false, false},
    {"an overlay", true, false, true, false, true},
    {"numbers made up", false, false, false, true, false},
};

class VolumeOps : public FaultyFileOps {
public:
    VolumeOps(FileOps& real, const VolumeKind& kind) : FaultyFileOps(real), kind_(kind) {}

    fw::Result identity(const QString& p, FileIdentity& out) override {
        const fw::Result r = FaultyFileOps::identity(p, out);
        if (r)
            shape(out);
        if (r && p == growing_) {
            out.size += 1;
            growing_.clear();
        }
        return r;
    }
    // The next look at that path finds the item grown, as one still being
    // written would be.
    void growsAtItsNextLook(const QString& path) { growing_ = path; }
    fw::Result renameNoReplace(const QString& a, const QString& b) override {
        const fw::Result r = FaultyFileOps::renameNoReplace(a, b);
        if (r && kind_.copiesUp)
            copiedUp_.insert(inodeOf(b));
        return r;
    }
    // The kernel lets every item go: each gets a new number when next looked at.
    void dropCaches() { ++epoch_; }
    // The item whose number is `real` is shown with the number `shown`, as if
    // the volume had given it a freed one.
    void showNumber(ino_t real, ino_t shown) { shownNumbers_[real] = shown; }

private:
    void shape(FileIdentity& out) const {
        if (copiedUp_.count(out.inode))
            out.birthNs += 1000; // the upper layer's copy, made by the rename
        if (const auto shown = shownNumbers_.find(out.inode); shown != shownNumbers_.end())
            out.inode = shown->second;
        if (!kind_.birthTimes) {
            // The birth time stands in for the generation a handle carries.
            out.handle = kind_.handles ? quint64(out.birthNs) : 0;
            out.birthNs = 0;
        }
        out.volume = {.numbersMadeUp = kind_.numbersMadeUp,
                      .changesIdentity = kind_.copiesUp || kind_.numbersMadeUp};
        if (kind_.numbersMadeUp)
            out.inode += ino_t(epoch_) << 40;
    }

    const VolumeKind& kind_;
    std::set<ino_t> copiedUp_;
    std::map<ino_t, ino_t> shownNumbers_;
    QString growing_;
    int epoch_ = 0;
};

class VolumeKinds : public JobFixture {
protected:
    void startCase() {
        freshHost();
        ASSERT_TRUE(QDir(src).removeRecursively() && QDir().mkdir(src));
        ASSERT_TRUE(QDir(dst).removeRecursively() && QDir().mkdir(dst));
    }
};

} // namespace

// Undo takes back every row on every kind of volume: after an overlay has
// copied the renamed files up, and after a volume has made new numbers up.
TEST_F(VolumeKinds, UndoTakesBackEveryRow) {
    for (const VolumeKind& kind : Kinds) {
        SCOPED_TRACE(kind.what);
        startCase();
        VolumeOps volume(ops, kind);
        const Tree before = {{"src/a.txt", "A"}, {"src/b.txt", "BB"}};
        arrange(before);
        addToBatch("src/a.txt");
        addToBatch("src/b.txt");
        useNames({"A", "B"});
        ASSERT_TRUE(runJob(volume));
        ASSERT_EQ(tree(), Tree({{"src/A.txt", "A"}, {"src/B.txt", "BB"}})) << describe(tree());
        volume.dropCaches();

        ASSERT_TRUE(runUndo(volume));
        EXPECT_EQ(tree(), before) << describe(tree());
        EXPECT_TRUE(host.journal.isEmpty());
    }
}

// After the job renamed b.txt to B.txt the user deletes B.txt and saves a
// new B.txt, which the volume gives the freed inode number: Undo leaves the
// user's file alone on every kind of volume, and reverts the other row. A
// file the user changed goes back only where the volume tells it by more
// than its state. Where the job's look after its rename found the item grown
// (still being written), Undo may refuse the row, but still never takes the
// user's file for it.
TEST_F(VolumeKinds, UndoNeverTakesAnotherItemForTheJobs) {
    struct Variant {
        const char* what;
        bool replaced;
        bool grownAtTheJobsLook;
    };
    const Variant variants[] = {{"replaced", true, false},
                                {"changed", false, false},
                                {"replaced, grown at the job's look", true, true}};
    for (const VolumeKind& kind : Kinds) {
        for (const auto& [what, replaced, grownAtTheJobsLook] : variants) {
            SCOPED_TRACE(std::string(kind.what) + ", " + what);
            startCase();
            VolumeOps volume(ops, kind);
            arrange({{"src/a.txt", "A"}, {"src/b.txt", "B"}});
            addToBatch("src/a.txt");
            addToBatch("src/b.txt");
            useNames({"A", "B"});
            if (grownAtTheJobsLook)
                volume.growsAtItsNextLook(src + "/B.txt");
            ASSERT_TRUE(runJob(volume));
            const QString renamed = src + "/B.txt";
            if (replaced) {
                const ino_t number = inodeOf(renamed);
                ASSERT_TRUE(QFile::remove(renamed));
                // Where the volume does not give the freed number to a new
                // file now (other tests may be taking numbers meanwhile),
                // the file operations show it for the new file.
                if (!makeFileWithInode(renamed, number, "the user's new file", dst)) {
                    ASSERT_TRUE(writeBytes(renamed, "the user's new file"));
                    volume.showNumber(inodeOf(renamed), number);
                }
            } else {
                QFile file(renamed);
                ASSERT_TRUE(file.open(QIODevice::Append) && file.write(" and more") > 0);
            }
            const QByteArray user = replaced ? "the user's new file" : "B and more";
            const bool goesBack = !replaced && kind.changedGoesBack;

            ASSERT_TRUE(runUndo(volume));
            const Tree after = {{"src/a.txt", "A"}, {goesBack ? "src/b.txt" : "src/B.txt", user}};
            Tree now = tree();
            std::erase_if(now, [](const auto& item) { return item.first.startsWith("dst/"); });
            EXPECT_EQ(now, after) << describe(now);
            EXPECT_EQ(host.cell(1), goesBack ? QString("b.txt") : JobTexts::UndoFailed);
            EXPECT_EQ(host.journal.count(), goesBack ? 0 : 1);
        }
    }
}
