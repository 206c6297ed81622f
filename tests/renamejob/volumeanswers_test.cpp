#include "jobfixture.h"

#include "faultyfileops.h"

#include <QDir>
#include <QRegularExpression>

#include <unistd.h>

namespace {

// A volume that answers every rename that must not replace as told, and
// counts how often it is asked. From the moment remountAt names an
// operation, every later look finds the items on another mount of the same
// device, as a card taken out and put back does.
class AnsweringVolume : public FaultyFileOps {
public:
    AnsweringVolume(FileOps& real, int answer) : FaultyFileOps(real), answer_(answer) {}

    int asked = 0;
    const char* remountAt = nullptr;

    fw::Result renameNoReplace(const QString&, const QString& b) override {
        log << "renameNoReplace " + b;
        ++asked;
        return fw::Result::failure(answer_, b);
    }
    // Nothing goes past the answer through the job's queue.
    bool renameEnds(const QString&, const QString&, fw::ItemAt&, fw::ItemAt&) override {
        return false;
    }
    fw::Result identity(const QString& p, FileIdentity& out) override {
        const fw::Result r = FaultyFileOps::identity(p, out);
        out.mount += mounts_;
        return r;
    }
    int renameOverAt(const fw::ItemAt& from, const fw::ItemAt& to,
                     const fw::PlaceholderMark& ours) override {
        if (remountAt && std::strcmp(remountAt, "renameOverPlaceholder") == 0) {
            remountAt = nullptr;
            ++mounts_;
        }
        return FaultyFileOps::renameOverAt(from, to, ours);
    }

private:
    int answer_;
    quint64 mounts_ = 0;
};

class VolumeAnswers : public JobFixture {
protected:
    TempPreferences prefs;

    void addRows(int n) {
        for (int i = 0; i < n; ++i)
            addFile(QStringLiteral("f%1.txt").arg(i), QByteArray::number(i));
    }
    // This process's notes file, as it reads now: the one it holds open,
    // wherever the test that first took a note had its Preferences.
    static QByteArray notesNow() {
        const QString mine = "/.quindle-notes-" + QString::number(::getpid()) + '-';
        for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
            if (fd.symLinkTarget().contains(mine))
                return readBytes(fd.filePath());
        return {};
    }
};

} // namespace

// A volume that refuses the kernel's no-replace rename and hard links is
// asked so once per job, and once per Undo: every later row reserves its new
// name at once, and neither looks at a row's item twice to tell its volume.
// A refusal of permission is no answer of the volume's kind: each row asks
// again, and fails with nothing made.
TEST_F(VolumeAnswers, AVolumeIsAskedOncePerJobWhatItRefuses) {
    struct Case {
        const char* what;
        int answer;
        int askedByJob;
        int askedByUndo;
        bool renamed;
    };
    constexpr int Rows = 5;
    const Case cases[] = {
        {"neither the flag nor a link", EOPNOTSUPP, 1, 1, true},
        {"the flag, on a volume that makes no links", EINVAL, 1, 1, true},
        {"permission", EPERM, Rows, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(src).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(src));
        freshHost();
        addRows(Rows);
        const Tree before = tree();
        AnsweringVolume volume(ops, c.answer);
        ASSERT_TRUE(runJob(volume));
        EXPECT_EQ(volume.asked, c.askedByJob);
        const qsizetype made = volume.log.filter(QRegularExpression("^make(File|Folder) ")).size();
        EXPECT_EQ(made, c.renamed ? Rows : 0) << volume.log.join(", ").toStdString();
        // The row's own look at its file tells its volume: none is taken again.
        const qsizetype looks =
            volume.log.filter(QRegularExpression("^identity .*/f\\d\\.txt$")).size();
        EXPECT_EQ(looks, Rows) << volume.log.join(", ").toStdString();
        EXPECT_EQ(tree().count("src/0.txt"), c.renamed ? 1u : 0u) << describe(tree());
        if (!c.renamed)
            continue;
        volume.asked = 0;
        volume.log.clear();
        ASSERT_TRUE(runUndo(volume));
        EXPECT_EQ(volume.asked, c.askedByUndo);
        EXPECT_EQ(tree(), before) << describe(tree());
        // The look that finds a row's item still the job's tells its volume
        // too: Undo takes no second one before the rename back.
        const qsizetype undoLooks =
            volume.log.filter(QRegularExpression("^identity .*/src/\\d\\.txt$")).size();
        EXPECT_EQ(undoLooks, Rows) << volume.log.join(", ").toStdString();
    }
}

// What a volume refused is kept for that mount only: once the card is
// mounted again, the next row asks again, and the rows after it do not.
TEST_F(VolumeAnswers, AVolumeMountedAgainIsAskedAgain) {
    addRows(4);
    AnsweringVolume volume(ops, EOPNOTSUPP);
    volume.remountAt = "renameOverPlaceholder";
    ASSERT_TRUE(runJob(volume));
    EXPECT_EQ(volume.asked, 2);
    EXPECT_EQ(tree().count("src/3.txt"), 1u) << describe(tree());
}

// Each row's placeholder is noted before it is made and noted as made; that
// it is gone again rides along with the next row's note (or the job's end),
// and the notes file is not written once more for it. The job's end writes
// the last one.
TEST_F(VolumeAnswers, EachRowChangesTheNotesFileOnlyForItsOwnPlaceholder) {
    constexpr int Rows = 4;
    addRows(Rows);
    AnsweringVolume volume(ops, EOPNOTSUPP);
    QByteArray last = notesNow();
    int changes = 0;
    QStringList seen;
    volume.before = [&](const QString& op, const QString& path) {
        const QByteArray now = notesNow();
        if (now != last)
            ++changes, seen << op + ' ' + QFileInfo(path).fileName();
        last = now;
    };
    ASSERT_TRUE(runJob(volume));
    EXPECT_LE(changes, 2 * Rows + 1) << seen.join(", ").toStdString();
    EXPECT_EQ(tree().count("src/3.txt"), 1u) << describe(tree());
    // What a longer text left after the end line is never read.
    const QByteArray notes = notesNow();
    EXPECT_FALSE(notes.left(notes.indexOf("\nend\n")).contains("\np "))
        << "every note is gone once the job has ended: " << notes.toStdString();
}
