#include "jobfixture.h"

#include "faultyfileops.h"
#include "killedat.h"
#include "renamejob/fileplacer.h"
#include "support/goneprocess.h"
#include "support/volumes.h"

#include "files/folderitem.h"
#include "files/leftovernotes.h"
#include "files/leftovers.h"
#include "framework/core/filenames.h"

#include <QDir>
#include <QRegularExpression>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a volume answers every rename that must not replace.
class AnswersNoReplace : public FaultyFileOps {
public:
    AnswersNoReplace(FileOps& real, int answer) : FaultyFileOps(real), answer_(answer) {}
    fw::Result renameNoReplace(const QString&, const QString& b) override {
        return fw::Result::failure(answer_, b);
    }

private:
    int answer_;
};

// A file system that ignores letter case: a name finds an item whose name
// differs only in case.
class CaseBlindRenames : public FaultyFileOps {
public:
    explicit CaseBlindRenames(FileOps& real) : FaultyFileOps(real), real_(real) {}
    fw::Result identity(const QString& p, FileIdentity& out) override {
        return real_.identity(resolve(p), out);
    }
    fw::Result renameNoReplace(const QString& a, const QString& b) override {
        if (resolve(b) != b)
            return fw::Result::failure(EEXIST, b);
        return FaultyFileOps::renameNoReplace(a, b);
    }

private:
    static QString resolve(const QString& path) {
        const QFileInfo info(path);
        for (const QString& e : QDir(info.path()).entryList(QDir::AllEntries | QDir::Hidden))
            if (e.compare(info.fileName(), Qt::CaseInsensitive) == 0)
                return info.path() + u'/' + e;
        return path;
    }
    FileOps& real_;
};

class Placeholders : public JobFixture {
protected:
    TempPreferences prefs;

    PlaceRequest inPlace(const QString& rel, const QString& newName) {
        PlaceRequest r;
        r.placement = Placement::InPlace;
        r.sourcePath = dir.filePath(rel);
        r.newName = newName;
        return r;
    }
    PlaceRequest copy(const QString& rel, const QString& newName) {
        PlaceRequest r = inPlace(rel, newName);
        r.placement = Placement::Copy;
        r.targetFolder = dst;
        return r;
    }
    void freshFolders() {
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(src) && QDir().mkdir(dst));
    }
};

} // namespace

// Only a volume that cannot promise a rename without replacing has the new
// name reserved by a placeholder. EPERM refuses permission (an append-only
// folder, a sticky one): a placeholder would not get round it, and could
// only be left behind under the user's new name. Such a row fails with
// nothing made.
TEST_F(Placeholders, OnlyAVolumeThatCannotRenameWithoutReplacingGetsAPlaceholder) {
    struct Case {
        const char* what;
        int answer;
        bool copying;
        QString source;
        bool ok;
        Tree after;
    };
    const Tree file = {{"src/a", "A"}};
    const Tree folder = {{"src/F", "<dir>"}, {"src/F/x", "X"}};
    const Case cases[] = {
        {"a file where the flag is refused", EINVAL, false, "src/a", true, {{"src/b", "A"}}},
        {"a file where the call is unknown", ENOSYS, false, "src/a", true, {{"src/b", "A"}}},
        {"a folder where neither flag nor link is had",
         EOPNOTSUPP,
         false,
         "src/F",
         true,
         {{"src/b", "<dir>"}, {"src/b/x", "X"}}},
        {"a file refused permission", EPERM, false, "src/a", false, file},
        {"a folder refused permission", EPERM, false, "src/F", false, folder},
        {"a folder's copy refused its name", EPERM, true, "src/F", false, folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolders();
        arrange(c.source == "src/a" ? file : folder);
        AnswersNoReplace volume(ops, c.answer);
        FilePlacer placer(volume);
        const Placed placed =
            placer.place(c.copying ? copy(c.source, "b") : inPlace(c.source, "b"));
        EXPECT_EQ(placed.result.ok, c.ok) << placed.result.error.toStdString();
        EXPECT_EQ(tree(), c.after) << describe(tree());
        if (!c.ok) {
            EXPECT_EQ(placed.result.errorCode, EPERM);
            EXPECT_TRUE(volume.log.filter(QRegularExpression("^make(File|Folder) .*/b$")).isEmpty())
                << "nothing made under the new name: " << volume.log.join(", ").toStdString();
        }
        EXPECT_TRUE(notesFilesIn(prefs.path()).size() <= 1);
    }
}

// In an append-only folder (chattr +a) every rename is refused with EPERM,
// while new items may still be made: a row there fails and leaves no empty
// file under its new name.
TEST_F(Placeholders, AnAppendOnlyFolderFailsEachRowWithNothingMade) {
    volumes::AppendOnlyFolder appendOnly;
    const QString why = appendOnly.make(dir.path(), "ao", [](const QString& path) {
        return writeBytes(path + "/a.txt", "A") && QDir().mkdir(path + "/F");
    });
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString folder = appendOnly.path();
    FilePlacer placer(ops);
    for (const char* name : {"a.txt", "F"}) {
        SCOPED_TRACE(name);
        PlaceRequest r;
        r.sourcePath = folder + '/' + name;
        r.newName = QStringLiteral("x_1");
        const Placed placed = placer.place(r);
        EXPECT_FALSE(placed.result.ok);
        EXPECT_EQ(placed.result.errorCode, EPERM) << placed.result.error.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::Name | QDir::IgnoreCase),
                  QStringList({"a.txt", "F"}));
    }
}

// A placeholder that cannot be noted as made would be left for good by a
// kill before the rename over it, as nothing would then know it for ours: it
// goes again at once, and the row fails with nothing made. Here the notes
// file may grow no further once the placeholder is about to be made.
TEST_F(Placeholders, APlaceholderThatCannotBeNotedAsMadeGoesAgain) {
    ASSERT_TRUE(writeBytes(src + "/a", "A") && QDir().mkdir(src + "/F"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Its own notes file, as a child has, and no signal for its limit.
        std::signal(SIGXFSZ, SIG_IGN);
        AnswersNoReplace volume(ops, EINVAL);
        volume.before = [&](const QString& op, const QString&) {
            if (op != "makeFile" && op != "makeFolder")
                return;
            const QString prefix = ".quindle-notes-" + QString::number(::getpid()) + '-';
            const QDir notes(fw::FolderItem::preferencesFolder().path());
            for (const QFileInfo& file :
                 notes.entryInfoList({prefix + '*'}, QDir::Files | QDir::Hidden)) {
                const struct rlimit limit = {rlim_t(file.size()), rlim_t(file.size())};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
        };
        FilePlacer placer(volume);
        int made = 0;
        for (const char* name : {"a", "F"}) {
            PlaceRequest r = inPlace(QStringLiteral("src/") + name, QStringLiteral("x_") + name);
            made += placer.place(r).result.ok;
        }
        made += int(QDir(src).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                        QDir::Name) != QStringList({"F", "a"}));
        ::_exit(made);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "rows placed, or items left beside a and F";
    EXPECT_EQ(tree(), Tree({{"src/F", "<dir>"}, {"src/a", "A"}})) << describe(tree());
}

// Another program that saves into the placeholder, or over it, before the
// look that comes just ahead of the rename keeps what it saved: the row
// fails as for any taken name.
TEST_F(Placeholders, WhatAnotherProgramSavedUnderTheNewNameMeanwhileStays) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> save;
    } const cases[] = {
        {"written into the placeholder", [](const QString& b) { writeBytes(b, "theirs"); }},
        {"saved over it by a rename",
         [](const QString& b) {
             writeBytes(b + ".tmp", "theirs");
             QFile::remove(b);
             QFile::rename(b + ".tmp", b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolders();
        put("src/a", "A");
        AnswersNoReplace volume(ops, EINVAL);
        const QString b = src + "/b";
        bool saved = false;
        volume.before = [&](const QString& op, const QString&) {
            if (!saved && op != "makeFile" && QFileInfo::exists(b)) {
                saved = true;
                c.save(b);
            }
        };
        FilePlacer placer(volume);
        const Placed placed = placer.place(inPlace("src/a", "b"));
        EXPECT_FALSE(placed.result.ok);
        EXPECT_EQ(placed.result.errorCode, EEXIST);
        EXPECT_EQ(tree(), Tree({{"src/a", "A"}, {"src/b", "theirs"}})) << describe(tree());
    }
}

// A kill -9 in the middle of a rename that needs a placeholder, or of a
// change of letter case that sets the file aside, leaves what it made noted;
// what the next start puts right from the notes: a placeholder still empty
// and unchanged goes, a set-aside file goes back under its own name, and
// nothing else is touched.
TEST_F(Placeholders, WhatAKillLeftIsPutRightFromItsNotes) {
    const auto renamingOver = [](const QString& op, const QString& path) {
        return op == "renameOverPlaceholder" && path.endsWith("/b");
    };
    struct Case {
        const char* what;
        bool caseBlind;
        QString newName;
        std::function<bool(const QString&, const QString&)> killAt;
        std::function<void(const QString& src)> meanwhile;
        Tree killed; // what the kill left, hidden names given as "*"
        Tree after;
    };
    const Case cases[] = {
        {"a placeholder before the rename over it",
         false,
         "b",
         renamingOver,
         nullptr,
         {{"src/a", "A"}, {"src/b", ""}},
         {{"src/a", "A"}}},
        {"a placeholder that the user wrote into since",
         false,
         "b",
         renamingOver,
         [](const QString& folder) { writeBytes(folder + "/b", "mine"); },
         {{"src/a", "A"}, {"src/b", ""}},
         {{"src/a", "A"}, {"src/b", "mine"}}},
        {"a placeholder whose name the user gave another file since",
         false,
         "b",
         renamingOver,
         [](const QString& folder) {
             QFile::remove(folder + "/b");
             QFile::rename(folder + "/c", folder + "/b");
         },
         {{"src/a", "A"}, {"src/b", ""}, {"src/c", ""}},
         {{"src/a", "A"}, {"src/b", ""}}},
        {"a placeholder noted but never made, an empty file made under its name hours later",
         false,
         "b",
         [](const QString& op, const QString& path) {
             return op == "makeFile" && path.endsWith("/b");
         },
         [](const QString& folder) {
             writeBytes(folder + "/b", "");
             const timespec later = {::time(nullptr) + 3 * 3600, 0};
             const timespec times[2] = {later, later};
             ::utimensat(AT_FDCWD, QFile::encodeName(folder + "/b").constData(), times, 0);
         },
         {{"src/a", "A"}},
         {{"src/a", "A"}, {"src/b", ""}}},
        {"a file set aside by a change of letter case",
         true,
         "A",
         [](const QString& op, const QString& path) {
             return op == "renameNoReplace" && path.contains("/.quindle-kept-");
         },
         nullptr,
         {{"src/a", "A"}},
         {{"src/a", "A"}}},
        {"a file set aside, before it takes its new name",
         true,
         "A",
         [](const QString& op, const QString& path) {
             return op == "renameNoReplace" && path.endsWith("/A") &&
                    !QDir(QFileInfo(path).path())
                         .entryList({".quindle-kept-*"}, QDir::Files | QDir::Hidden)
                         .isEmpty();
         },
         nullptr,
         {{"src/*", "A"}},
         {{"src/a", "A"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolders();
        put("src/a", "A");
        if (c.killed.count("src/c"))
            put("src/c", "");
        // A change of case needs no placeholder where renames never replace.
        AnswersNoReplace refusing(ops, EINVAL);
        CaseBlindRenames caseBlind(ops);
        FaultyFileOps& volume = c.caseBlind ? static_cast<FaultyFileOps&>(caseBlind) : refusing;
        ASSERT_TRUE(killedAt(volume, c.killAt, [&] {
            FilePlacer placer(volume);
            placer.place(inPlace("src/a", c.newName));
        }));
        Tree left;
        for (const auto& [path, content] : tree())
            left[path.contains("/.quindle-") ? "src/*" : path] = content;
        EXPECT_EQ(left, c.killed) << describe(tree());
        ASSERT_EQ(notesFilesIn(prefs.path()).size(), 1u);
        if (c.meanwhile)
            c.meanwhile(src);
        fw::recoverNotedLeftovers();
        EXPECT_EQ(tree(), c.after) << describe(tree());
        EXPECT_EQ(notesFilesIn(prefs.path()), QStringList()) << "every note put right";
    }
}

// A kill -9 at any instant of a rename through a placeholder, or of a
// change of letter case that sets the file aside, leaves nothing for good:
// ended before or after whichever step, with its notes written or not yet,
// the next start leaves the item under its old name or its new one, with
// no empty placeholder and no hidden item beside it.
TEST_F(Placeholders, AKillAtAnyStepLeavesNothingForGood) {
    struct Case {
        const char* what;
        bool caseBlind;
        Tree before;
        QString source;
        QString newName;
        Tree renamed;
    };
    const Case cases[] = {
        {"a file's new name", false, {{"src/a", "A"}}, "src/a", "b", {{"src/b", "A"}}},
        {"a folder's new name",
         false,
         {{"src/F", "<dir>"}, {"src/F/x", "X"}},
         "src/F",
         "b",
         {{"src/b", "<dir>"}, {"src/b/x", "X"}}},
        {"a change of letter case", true, {{"src/a", "A"}}, "src/a", "A", {{"src/A", "A"}}},
    };
    for (const Case& c : cases) {
        bool finished = false;
        for (int instant = 1; !finished; ++instant) {
            SCOPED_TRACE(std::string(c.what) + ", killed at instant " + std::to_string(instant));
            freshFolders();
            arrange(c.before);
            AnswersNoReplace refusing(ops, EINVAL);
            CaseBlindRenames caseBlind(ops);
            FaultyFileOps& volume = c.caseBlind ? static_cast<FaultyFileOps&>(caseBlind) : refusing;
            int seen = 0;
            const auto killHere = [&](const QString&, const QString&) {
                if (++seen == instant)
                    ::kill(::getpid(), SIGKILL);
            };
            finished = !killedAt(
                volume, [](const QString&, const QString&) { return false; },
                [&] {
                    volume.before = killHere;
                    volume.after = killHere;
                    FilePlacer(volume).place(inPlace(c.source, c.newName));
                });
            fw::recoverNotedLeftovers();
            const Tree after = tree();
            EXPECT_TRUE(after == c.before || after == c.renamed) << describe(after);
            EXPECT_EQ(notesFilesIn(prefs.path()), QStringList()) << "every note put right";
            ASSERT_LT(instant, 100);
        }
    }
}

// The notes of a process that still runs are its own: nothing they name is
// touched, in whichever folder. A note whose folder cannot be reached now
// (a card taken out) is kept until it can.
TEST_F(Placeholders, NotesAreLeftWhileTheirProcessRunsOrTheirFolderIsAway) {
    put("src/a", "");
    const QByteArray folder = fw::encodeFileName(src);
    fw::PlaceholderMark mark;
    const fw::NoteId note = fw::notePlaceholder(folder, "a", false, mark);
    ASSERT_NE(note, 0u);
    FileIdentity made;
    ASSERT_TRUE(ops.identity(src + "/a", made));
    fw::notePlaceholderMade(
        note, {made.device, made.inode, made.mode, made.size, made.modifiedNs, made.changedNs});
    fw::recoverNotedLeftovers();
    fw::recoverNotedLeftovers(&folder);
    EXPECT_EQ(fw::foldersWithNotedLeftovers(), std::vector<QByteArray>());
    EXPECT_EQ(tree(), Tree({{"src/a", ""}})) << "a live process's placeholder stays";
    fw::forgetNote(note);

    // Noted by a process that is gone, in a folder that is away for now.
    AnswersNoReplace volume(ops, EINVAL);
    ASSERT_TRUE(killedAt(
        volume, [](const QString& op, const QString&) { return op == "renameOverPlaceholder"; },
        [&] { FilePlacer(volume).place(inPlace("src/a", "b")); }));
    ASSERT_TRUE(QDir().rename(src, src + "-away"));
    fw::recoverNotedLeftovers();
    EXPECT_EQ(notesFilesIn(prefs.path()).size(), 1u) << "kept for when the folder is back";
    EXPECT_EQ(fw::foldersWithNotedLeftovers(), std::vector<QByteArray>({folder}));
    ASSERT_TRUE(QDir().rename(src + "-away", src));
    const fw::Recovered recovered = fw::recoverNotedLeftovers(&folder);
    EXPECT_EQ(recovered.removed, 1);
    EXPECT_EQ(tree(), Tree({{"src/a", ""}}));
    EXPECT_EQ(notesFilesIn(prefs.path()), QStringList());
}

// The next job that places files into a folder puts right there what the
// notes of a killed run name, before its first row: the placeholder a kill
// left under the new name no longer takes it.
TEST_F(Placeholders, TheNextJobInAFolderPutsRightWhatAKillLeftThere) {
    addFile("a.txt", "A");
    AnswersNoReplace volume(ops, EINVAL);
    ASSERT_TRUE(killedAt(
        volume, [](const QString& op, const QString&) { return op == "renameOverPlaceholder"; },
        [&] { FilePlacer(volume).place(inPlace("src/a.txt", "0.txt")); }));
    ASSERT_EQ(tree(), Tree({{"src/a.txt", "A"}, {"src/0.txt", ""}}));
    ASSERT_TRUE(runJob());
    EXPECT_EQ(tree(), Tree({{"src/0.txt", "A"}})) << describe(tree());
    EXPECT_EQ(notesFilesIn(prefs.path()), QStringList());
}

namespace {

// The batch folder "src" is an exFAT volume mounted through FUSE, which
// refuses renames that must not replace and hard links.
class ExfatPlaceholders : public Placeholders {
protected:
    volumes::LoopVolume card;

    void SetUp() override {
        Placeholders::SetUp();
        if (const QString why = card.mountExfat(src); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
};

} // namespace

// On the card itself: a kill between the placeholder and the rename over it
// leaves the placeholder, which the next start removes, and a file a replace
// or a change of case set aside goes back under its own name through a
// placeholder of its own, since the card refuses the kernel's no-replace
// rename that such a put-back used to take.
TEST_F(ExfatPlaceholders, WhatAKillLeftOnTheCardIsPutRight) {
    put("src/a.jpg", "A");
    FaultyFileOps volume(ops);
    ASSERT_TRUE(killedAt(
        volume, [](const QString& op, const QString&) { return op == "renameOverPlaceholder"; },
        [&] { FilePlacer(volume).place(inPlace("src/a.jpg", "b.jpg")); }));
    EXPECT_EQ(tree(), Tree({{"src/a.jpg", "A"}, {"src/b.jpg", ""}})) << describe(tree());
    const fw::Recovered recovered = fw::recoverNotedLeftovers();
    EXPECT_EQ(recovered.removed, 1);
    EXPECT_EQ(tree(), Tree({{"src/a.jpg", "A"}})) << describe(tree());

    const QString pid = QString::number(goneProcess());
    put("src/.quindle-kept-" + pid + "-1-notes.txt", "N");
    put("src/.quindle-kept-" + pid + "-2-a.jpg", "old A");
    const fw::Swept swept = fw::sweepLeftovers(fw::encodeFileName(src));
    EXPECT_EQ(swept.putBack, 1);
    EXPECT_EQ(swept.kept, 1);
    EXPECT_EQ(tree(), Tree({{"src/a.jpg", "A"},
                            {"src/notes.txt", "N"},
                            {"src/.quindle-kept-" + pid + "-2-a.jpg", "old A"}}))
        << describe(tree());
    EXPECT_EQ(notesFilesIn(prefs.path()), QStringList());
}

// A kill in the middle of a change of letter case on the card leaves the
// photo set aside under a hidden name of ours and an empty placeholder
// holding its name in the new case. Whoever runs the next job in that
// folder, with Preferences of their own that note nothing of it, gets the
// photo back under its own name, whole. Where a file that holds data has
// the name by then, the photo stays hidden, and the job says so.
TEST_F(ExfatPlaceholders, ASetAsideFileIsBackForWhoeverRunsTheNextJobThere) {
    struct Case {
        const char* what;
        QByteArray writtenMeanwhile; // into the placeholder
        bool back;
    } const cases[] = {
        {"the placeholder left empty", {}, true},
        {"the placeholder written into since", "new", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : QDir(src).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(src + '/' + name));
        put("src/f0007.txt", "photo");
        FaultyFileOps volume(ops);
        ASSERT_TRUE(killedAt(
            volume,
            [](const QString& op, const QString& path) {
                return op == "renameOverPlaceholder" && path.endsWith("/F0007.txt");
            },
            [&] { FilePlacer(volume).place(inPlace("src/f0007.txt", "F0007.txt")); }));
        Tree left;
        for (const auto& [path, content] : tree())
            left[path.contains("/.quindle-kept-") ? "src/*" : path] = content;
        ASSERT_EQ(left, Tree({{"src/*", "photo"}, {"src/F0007.txt", ""}})) << describe(tree());
        if (!c.writtenMeanwhile.isEmpty())
            put("src/F0007.txt", c.writtenMeanwhile);

        QTemporaryDir another;
        fw::setPreferencesFolderOverride(another.path());
        freshHost();
        addFile("other.txt", "O");
        const bool ran = runJob();
        fw::setPreferencesFolderOverride(prefs.path());
        ASSERT_TRUE(ran);
        EXPECT_EQ(notesFilesIn(another.path()), QStringList());
        Tree after = tree();
        EXPECT_EQ(after["src/0.txt"], "O") << "the job's own row is renamed";
        after.erase("src/0.txt");
        if (c.back) {
            EXPECT_EQ(after, Tree({{"src/f0007.txt", "photo"}})) << describe(after);
            EXPECT_EQ(host.messages, QStringList());
        } else {
            left.clear();
            for (const auto& [path, content] : after)
                left[path.contains("/.quindle-kept-") ? "src/*" : path] = content;
            EXPECT_EQ(left, Tree({{"src/*", "photo"}, {"src/F0007.txt", "new"}}))
                << describe(after);
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_TRUE(host.messages.first().contains("stays hidden there as ''.quindle-kept-"))
                << host.messages.first().toStdString();
            EXPECT_TRUE(host.messages.first().contains("holds its name ''f0007.txt''"))
                << host.messages.first().toStdString();
        }
    }
}
