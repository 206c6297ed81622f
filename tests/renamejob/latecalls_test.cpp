// What a run that was cut short leaves, where the cut came while a call was
// out on a volume that carries it out later (a card whose driver has taken
// it), while a move's copy was whole but its source not yet removed, or
// as a card was pulled: the next start puts it right from the notes, and a
// note stays while what it names may still stand.
#include "jobfixture.h"

#include "faultyfileops.h"
#include "killedat.h"
#include "renamejob/fileplacer.h"

#include "files/leftovernotes.h"
#include "framework/core/clock.h"
#include "support/volumes.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A volume that cannot rename without replacing, so that a new name is
// reserved by a placeholder.
class RefusesNoReplace : public FaultyFileOps {
public:
    using FaultyFileOps::FaultyFileOps;
    fw::Result renameNoReplace(const QString&, const QString& b) override {
        return fw::Result::failure(EINVAL, b);
    }
};

// The end watch's word of a cut, as the watcher leaves it: when the end
// came, and the calls that were out, by this machine's numbers.
QByteArray wordOfACut(const std::string& calls) {
    return QByteArray::fromStdString("1765700000000000000 " + calls + '\n');
}
const std::string Create = std::to_string(SYS_openat);
const std::string Read = std::to_string(SYS_read);

// Leaves the end watch's word beside every notes file of a process that is
// gone, as the watcher does when it ends a process whose call is still out.
void leaveWordOfACut(const QString& prefs, const QByteArray& word = wordOfACut(Create)) {
    for (const QString& notes : notesFilesIn(prefs)) {
        const QString cut = QString(notes).replace(".quindle-notes-", ".quindle-cut-");
        ASSERT_TRUE(writeBytes(prefs + '/' + cut, word));
    }
}

// Gives the item both its times that many seconds from now.
void timesFromNow(const QString& path, int seconds) {
    const timespec when = {::time(nullptr) + seconds, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class LateCalls : public JobFixture {
protected:
    TempPreferences prefs;

    void freshFolders() {
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(src) && QDir().mkdir(dst));
    }
    // A move of the file src/a to another volume under the name n: its
    // volumes, its placer and the conflict it meets there.
    struct MoveToAnotherVolume {
        explicit MoveToAnotherVolume(LateCalls& test)
            : volumes(test.ops, test.dst), placer(volumes),
              r(test.request(Placement::Move, "src/a", "n")), conflict(placer.conflictAt(r)) {}
        TwoDeviceOps volumes;
        FilePlacer placer;
        const PlaceRequest r;
        const Conflict conflict;
    };
    // Fresh folders with the photo at src/a and, where given, the user's
    // file at dst/n, and a move of the photo onto it.
    std::unique_ptr<MoveToAnotherVolume> freshMove(const QByteArray& photo,
                                                   const std::optional<QByteArray>& users) {
        freshFolders();
        put("src/a", photo);
        if (users)
            put("dst/n", *users);
        return std::make_unique<MoveToAnotherVolume>(*this);
    }
    // The move of src/a to dst/n killed as its copy stands whole, before its
    // source is removed: true once killed there.
    bool moveKilledBeforeItsSourceGoes() {
        MoveToAnotherVolume move(*this);
        return killedAt(
            move.volumes,
            [](const QString& op, const QString& path) {
                return op == "removeFile" && path.endsWith("/src/a");
            },
            [&] { move.placer.place(move.r); });
    }
    // A run renaming src/a to b through a placeholder, killed as the
    // placeholder is to be made: true once killed there.
    bool renameKilledAsItsPlaceholderIsMade() {
        RefusesNoReplace volume(ops);
        return killedAt(
            volume,
            [](const QString& op, const QString& path) {
                return op == "makeFile" && path.endsWith("/b");
            },
            [&] { FilePlacer(volume).place(request(Placement::InPlace, "src/a", "b")); });
    }
    // A run renames src/a to b through a placeholder, which the volume
    // makes, but whose answer is lost as a card pulled out just then loses
    // it: the row fails, and the run ends cleanly.
    void renameWithTheAnswerLost() {
        class AnswerLost : public RefusesNoReplace {
        public:
            using RefusesNoReplace::RefusesNoReplace;
            int makeEmptyAt(const fw::ItemAt& item, bool folder, fw::MadeState& made) override {
                const int error = RefusesNoReplace::makeEmptyAt(item, folder, made);
                return error != 0 ? error : ENOTCONN;
            }
        };
        const pid_t pid = ::fork();
        if (pid == 0) {
            AnswerLost volume(ops);
            const Placed placed =
                FilePlacer(volume).place(request(Placement::InPlace, "src/a", "b"));
            // A clean end: the notes' own end runs.
            std::exit(placed.result.ok ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the row failed";
    }
    // Nothing of ours is left in the Preferences folder: no notes, no word
    // of a cut.
    void expectNothingNoted() {
        EXPECT_EQ(
            QDir(prefs.path()).entryList({".quindle-*"}, QDir::Files | QDir::Hidden),
            QStringList(QDir(prefs.path())
                            .entryList({".quindle-notes-" + QString::number(::getpid()) + "-*"},
                                       QDir::Files | QDir::Hidden)));
    }
};

} // namespace

// A placeholder that was noted and whose making was still out when the end
// watch ended the process: the card made it once it answered again, long
// after the note. The next start takes it as the program's own, an empty
// item made after the note, and removes it; so it does where the word of
// the cut names no call or is not whole. Without the end watch's word, or
// where the calls it names make nothing (a read), an empty file made under
// that name long after the end is the user's and stays, as does one that
// holds data or one made before the note. The placeholder made late used
// to stay under the new name for good; an empty file made after a cut of a
// read used to go.
TEST_F(LateCalls, APlaceholderMadeLateAfterACutIsTheProgramsOwn) {
    struct Case {
        const char* what;
        std::optional<QByteArray> cut; // the word of the cut
        QByteArray made;               // what is made under the name, and when
        int secondsFromNow;
        Tree after;
    } const cases[] = {
        {"made empty an hour later, after a cut", wordOfACut(Create), "", 3600, {{"src/a", "A"}}},
        {"made empty an hour later, after a cut of a read and a create",
         wordOfACut(Read + ',' + Create),
         "",
         3600,
         {{"src/a", "A"}}},
        {"made empty an hour later, after a cut of unknown calls",
         wordOfACut("-"),
         "",
         3600,
         {{"src/a", "A"}}},
        {"made empty an hour later, after a cut whose word is not written yet",
         QByteArray(),
         "",
         3600,
         {{"src/a", "A"}}},
        {"made empty an hour later, after a plain kill",
         std::nullopt,
         "",
         3600,
         {{"src/a", "A"}, {"src/b", ""}}},
        {"made empty an hour later, after a cut of a read",
         wordOfACut(Read),
         "",
         3600,
         {{"src/a", "A"}, {"src/b", ""}}},
        {"made with data an hour later, after a cut",
         wordOfACut(Create),
         "mine",
         3600,
         {{"src/a", "A"}, {"src/b", "mine"}}},
        {"made empty an hour before the note, after a cut",
         wordOfACut(Create),
         "",
         -3600,
         {{"src/a", "A"}, {"src/b", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolders();
        put("src/a", "A");
        ASSERT_TRUE(renameKilledAsItsPlaceholderIsMade());
        ASSERT_EQ(notesFilesIn(prefs.path()).size(), 1u);
        if (c.cut) {
            ASSERT_NO_FATAL_FAILURE(leaveWordOfACut(prefs.path(), *c.cut));
        }
        put("src/b", c.made);
        ASSERT_NO_FATAL_FAILURE(timesFromNow(src + "/b", c.secondsFromNow));
        fw::recoverNotedLeftovers();
        EXPECT_EQ(tree(), c.after) << describe(tree());
        expectNothingNoted();
    }
}

// The user's own file under the new name, there before the job, whose
// making the job's placeholder therefore never got to: the run is cut while
// that making is out, and the user writes to the file, empties or touches
// it later. Made before the note, it stays, whatever times of change it
// bears since; only an item made after the note is the program's. It used
// to go as a placeholder made late.
TEST_F(LateCalls, AUsersFileMadeBeforeTheNoteStaysAfterACut) {
    struct statx stx {};
    if (::statx(AT_FDCWD, QFile::encodeName(dir.path()).constData(), 0, STATX_BTIME, &stx) != 0 ||
        !(stx.stx_mask & STATX_BTIME))
        GTEST_SKIP() << "the volume of " << dir.path().toStdString()
                     << " keeps no time an item was made: only its times of change tell";
    struct Case {
        const char* what;
        QByteArray before; // the user's file before the job
        std::function<void(const QString& path)> later;
    } const cases[] = {
        {"emptied later", "mine", [](const QString& p) { writeBytes(p, ""); }},
        {"touched later", "", [](const QString& p) { timesFromNow(p, 3600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolders();
        put("src/a", "A");
        put("src/b", c.before);
        // Made a tick of the file clock before the note, not within it.
        fw::waitForFileClockTick();
        ASSERT_TRUE(renameKilledAsItsPlaceholderIsMade());
        ASSERT_NO_FATAL_FAILURE(leaveWordOfACut(prefs.path()));
        c.later(src + "/b");
        fw::recoverNotedLeftovers();
        EXPECT_EQ(tree(), Tree({{"src/a", "A"}, {"src/b", ""}})) << describe(tree());
        expectNothingNoted();
    }
}

// A move to another volume killed, or cut short by the end, once its copy
// was whole and before its source was removed: the next start finishes it
// (the source goes) while the copy is whole and the source as it was.
// Whatever else it finds, both stay. The file used to stay at both places.
TEST_F(LateCalls, AMoveCutShortIsFinishedByTheNextStart) {
    const QByteArray photo = "photo bytes";
    struct Case {
        const char* what;
        std::function<void(const QString& dir)> meanwhile;
        Tree after;
    } const cases[] = {
        {"the copy whole", nullptr, {{"dst/n", photo}}},
        // Our copy takes its name only once it is whole: a part of the
        // file under that name is someone else's.
        {"the copy holding the first bytes only",
         [&](const QString& d) { writeBytes(d + "/dst/n", photo.first(5)); },
         {{"src/a", photo}, {"dst/n", photo.first(5)}}},
        {"the copy written to since",
         [](const QString& d) { writeBytes(d + "/dst/n", "edited"); },
         {{"src/a", photo}, {"dst/n", "edited"}}},
        {"the source written to since",
         [](const QString& d) { writeBytes(d + "/src/a", "edited"); },
         {{"src/a", "edited"}, {"dst/n", photo}}},
        {"the copy gone since",
         [](const QString& d) { QFile::remove(d + "/dst/n"); },
         {{"src/a", photo}}},
        {"the source gone since",
         [](const QString& d) { QFile::remove(d + "/src/a"); },
         {{"dst/n", photo}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolders();
        put("src/a", photo);
        ASSERT_TRUE(moveKilledBeforeItsSourceGoes());
        ASSERT_EQ(tree(), Tree({{"src/a", photo}, {"dst/n", photo}})) << describe(tree());
        if (c.meanwhile)
            c.meanwhile(dir.path());
        fw::recoverNotedLeftovers();
        EXPECT_EQ(tree(), c.after) << describe(tree());
        expectNothingNoted();
    }
}

// A move that is to replace the user's file under the new name, cut short
// while its copy is made: the file there is the user's (here the first bytes
// of the one moved, as an earlier, shorter version would, or nothing), and
// the next start leaves both where they are. The user's file used to go.
TEST_F(LateCalls, AMoveCutShortBeforeItsCopyStoodLeavesTheUsersFile) {
    const QByteArray photo = "photo bytes";
    for (const QByteArray& users : {photo.first(5), QByteArray()}) {
        SCOPED_TRACE(users.toStdString());
        const auto move = freshMove(photo, users);
        ASSERT_EQ(move->conflict.kind, Conflict::Replaceable);
        ASSERT_TRUE(killedAt(
            move->volumes,
            [](const QString& op, const QString&) { return op.startsWith("copyFile"); },
            [&] { move->placer.place(move->r, &move->conflict); }));
        const Tree before = tree();
        fw::recoverNotedLeftovers();
        EXPECT_EQ(tree(), before) << describe(tree());
        EXPECT_EQ(tree().at("src/a"), photo);
        EXPECT_EQ(tree().at("dst/n"), users);
    }
}

// A move to another volume killed before or after any one of its calls, with or
// without the user's file to replace: after the next start the moved file
// stands at one place, whole, and the user's file is replaced only where the
// move is done. A kill once the copy stood used to leave the file at both.
TEST_F(LateCalls, AMoveKilledAtAnyCallLeavesTheFileAtOnePlace) {
    const QByteArray photo = "photo bytes";
    const Tree notMoved = {{"src/a", photo}};
    const Tree moved = {{"dst/n", photo}};
    for (const QByteArray& users : {QByteArray(), QByteArray("older")}) {
        const bool replacing = !users.isEmpty();
        SCOPED_TRACE(replacing ? "replacing the user's file" : "to a free name");
        bool killed = true;
        for (int call = 1; killed && call < 1000; ++call) {
            SCOPED_TRACE(call);
            const auto move = freshMove(photo, replacing ? std::optional(users) : std::nullopt);
            // Killed ahead of a call or once it has come back, in turn.
            int calls = 0;
            const auto reached = [&](const QString&, const QString&) { return ++calls == call; };
            killed = killedAt(move->volumes, reached, [&] {
                move->volumes.after = [&](const QString& op, const QString& path) {
                    if (reached(op, path))
                        ::kill(::getpid(), SIGKILL);
                };
                move->placer.place(move->r, replacing ? &move->conflict : nullptr);
            });
            fw::recoverNotedLeftovers();
            Tree before = notMoved;
            if (replacing)
                before["dst/n"] = users;
            // A file a replace set aside is the folder's next sweep's to put
            // back; what the user sees is one of the two.
            Tree seen = tree();
            std::erase_if(seen, [](const auto& item) { return item.first.contains("/."); });
            EXPECT_TRUE(seen == before || seen == moved) << describe(tree());
        }
        EXPECT_FALSE(killed) << "the move never came to its end";
    }
}

// A card pulled out as a placeholder was made: the card made it, but the
// answer was lost. The run's end, clean as it is, keeps its note, and the
// next start, with the card back, removes the placeholder. The note used to
// go with the row, the notes file with the clean end, and the placeholder
// stayed under the new name for good.
TEST_F(LateCalls, APlaceholderWhoseAnswerWasLostStaysNoted) {
    put("src/a", "A");
    ASSERT_NO_FATAL_FAILURE(renameWithTheAnswerLost());
    ASSERT_EQ(tree(), Tree({{"src/a", "A"}, {"src/b", ""}})) << describe(tree());
    EXPECT_EQ(notesFilesIn(prefs.path()).size(), 1u) << "the note stays";
    const fw::Recovered recovered = fw::recoverNotedLeftovers();
    EXPECT_EQ(recovered.removed, 1);
    EXPECT_EQ(tree(), Tree({{"src/a", "A"}})) << describe(tree());
    expectNothingNoted();
}

// A card pulled out while what a run cut short left stands in its root
// folder, noted: a placeholder whose making the card carried out but whose
// answer was lost, or the source of a move off the card whose copy is
// whole. What is then at the card's place, the bare folder it was mounted
// on or nothing, shows nothing of it. A start then keeps the note, and the
// one after it, with the card back at its place, puts right what it names.
// The note used to go where the bare folder stood, and the placeholder
// stayed under the new name for good, the moved file at both places.
TEST_F(LateCalls, ANoteOfACardsRootStaysWhileTheCardIsOut) {
    struct Case {
        const char* what;
        std::function<void()> cut;
        Tree left;
        Tree after;
    } const cases[] = {
        {"a placeholder whose answer was lost",
         [&] { renameWithTheAnswerLost(); },
         {{"src/a", "A"}, {"src/b", ""}},
         {{"src/a", "A"}}},
        {"a move whose copy is whole",
         [&] { ASSERT_TRUE(moveKilledBeforeItsSourceGoes()); },
         {{"src/a", "A"}, {"dst/n", "A"}},
         {{"dst/n", "A"}}},
    };
    for (const Case& c : cases)
        for (const bool folderStays : {true, false}) {
            SCOPED_TRACE(std::string(c.what) +
                         (folderStays ? ", the bare folder stays" : ", the folder goes"));
            freshFolders();
            volumes::LoopVolume card;
            if (const QString why = card.mountExfat(src); !why.isEmpty())
                GTEST_SKIP() << why.toStdString();
            put("src/a", "A");
            ASSERT_NO_FATAL_FAILURE(c.cut());
            ASSERT_EQ(tree(), c.left) << describe(tree());
            ASSERT_EQ(card.pullOut(), QString());
            if (!folderStays) {
                ASSERT_TRUE(QDir().rmdir(src));
            }
            const fw::Recovered whileOut = fw::recoverNotedLeftovers();
            EXPECT_EQ(whileOut.removed + whileOut.moved, 0);
            EXPECT_EQ(notesFilesIn(prefs.path()).size(), 1u) << "the note went with the card out";
            ASSERT_TRUE(QDir().mkpath(src));
            ASSERT_EQ(card.mountExfatAgain(), QString());
            ASSERT_EQ(tree(), c.left) << describe(tree());
            fw::recoverNotedLeftovers();
            EXPECT_EQ(tree(), c.after) << describe(tree());
            expectNothingNoted();
        }
}

// A notes file that a run of the kind before left, whose lines have no word
// of the mount roots of their folders, is put right as ever.
TEST_F(LateCalls, ANotesFileOfTheKindBeforeIsPutRight) {
    const QByteArray noted = QByteArray::number(fw::fileClockNs());
    put("src/b", "");
    ASSERT_TRUE(writeBytes(prefs.path() + "/.quindle-notes-1-1",
                           "quindle notes 1\np 1 =" + QFile::encodeName(src).toPercentEncoding() +
                               " =b 0 0 0 0 0 0 0 " + noted + " 0\nend\n"));
    EXPECT_EQ(fw::recoverNotedLeftovers().removed, 1);
    EXPECT_EQ(tree(), Tree()) << describe(tree());
    expectNothingNoted();
}
