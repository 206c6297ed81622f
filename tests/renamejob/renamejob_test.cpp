#include "faultyfileops.h"
#include "renamejobfixture.h"

#include "support/filetimes.h"
#include "support/goneprocess.h"
#include "support/rawfiles.h"

#include "files/aside.h"
#include "files/folderitem.h"
#include "framework/core/clock.h"
#include "framework/core/filenames.h"
#include "naming/randomnumber.h"
#include "renamejob/jobtexts.h"

#include <atomic>
#include <future>

using namespace std::chrono_literals;

namespace {

// The first removal of a file waits on a thread of its own until the test
// lets it go, as a large file's removal would, and then removes the file or
// fails as told; the removals after it go at once. A caller that waits for
// it without giving way to the event loop would wait forever: after a
// hundred steps in which the loop had no turn the removal lets itself go.
class HeldRemoval : public TwoDeviceOps {
public:
    using TwoDeviceOps::TwoDeviceOps;
    int failWith = 0;
    QString heldPath;

    bool holding() const { return entered_; }
    void release() {
        if (!released_.exchange(true))
            release_.set_value();
    }

    fw::Steps removeFileSteps(QString path, fw::Result& result) override {
        if (heldPath.isEmpty()) {
            heldPath = path;
            fw::Steps held = fw::runAside([this, gate = release_.get_future().share()] {
                entered_ = true;
                gate.wait();
            });
            auto loopTurned = std::make_shared<bool>(false);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [loopTurned] { *loopTurned = true; },
                Qt::QueuedConnection);
            for (int starved = 0; held.next(); co_yield fw::Step{})
                if (!*loopTurned && ++starved > 100)
                    release();
            if (failWith != 0) {
                result = fw::Result::fromErrno(failWith, path);
                co_return;
            }
        }
        fw::Steps removing = TwoDeviceOps::removeFileSteps(path, result);
        while (removing.next())
            co_yield fw::Step{};
    }

private:
    std::atomic<bool> entered_ = false;
    std::atomic<bool> released_ = false;
    std::promise<void> release_;
};

// Names looked up in one folder are found as a test rigs them: each one
// taken, or each lookup failing with an error, or as they are. Counts the
// lookups made there. A search that never stops looking is let go after
// a thousand of them: it then finds every name free, so that it ends.
class RiggedLookups : public FaultyFileOps {
public:
    using FaultyFileOps::FaultyFileOps;
    QString folder;
    bool taken = false;
    int failWith = 0;
    int lookups = 0;
    static constexpr int LetGoAfter = 1000;

    fw::Result identity(const QString& p, FileIdentity& out) override {
        if (!p.startsWith(folder + u'/'))
            return FaultyFileOps::identity(p, out);
        if (++lookups > LetGoAfter)
            return fw::Result::fromErrno(ENOENT, p);
        if (failWith != 0)
            return fw::Result::fromErrno(failWith, p);
        if (!taken)
            return FaultyFileOps::identity(p, out);
        out = FileIdentity{.mode = S_IFREG};
        return fw::Result::success();
    }
};

} // namespace

TEST_F(RenameJob, InPlaceJobRenamesRecordsAndShowsEveryRow) {
    host.settings.NamePrefix = "Img_";
    host.settings.NameNummer = 7;
    host.settings.NameNummerFormat = "000";
    for (const char* name : {"a.JPG", "b.jpg", "c", "d.tar.gz"})
        addFile(name, name);

    ASSERT_TRUE(runJob());
    EXPECT_EQ(tree(), Tree({{"src/Img_007.JPG", "a.JPG"},
                            {"src/Img_008.jpg", "b.jpg"},
                            {"src/Img_009", "c"},
                            {"src/Img_010.gz", "d.tar.gz"}}));
    EXPECT_EQ(host.monitor,
              QStringList({"File 1 of 4", "File 2 of 4", "File 3 of 4", "File 4 of 4"}));
    EXPECT_EQ(host.cell(0), "Img_007.JPG");
    EXPECT_EQ(host.cell(3), "Img_010.gz");
    EXPECT_EQ(host.scrolls, 4);
    ASSERT_EQ(host.journal.count(), 4);
    EXPECT_EQ(host.journal.UndoNameArray(1), "Img_008.jpg");
    EXPECT_EQ(host.journal.UndoPfadArray(1), src + "/Img_008.jpg");
    EXPECT_FALSE(fw::isFileTime(host.journal.at(0).oldModificationDate))
        << "no dates without the option";
    EXPECT_TRUE(host.journal.StatusUndo);
    EXPECT_EQ(host.journal.NameNummerUndo, 7);
    EXPECT_TRUE(host.ready);
    EXPECT_TRUE(host.undoButton);
    EXPECT_TRUE(host.prefButton);
    EXPECT_FALSE(host.renameButton);
    EXPECT_TRUE(host.editUndo);
    EXPECT_EQ(host.anzahlDatei, 0);
    EXPECT_EQ(host.creatNames, 1);
    EXPECT_FALSE(host.quitRequested);
    for (const auto& [lamp, on] : host.lamps)
        EXPECT_FALSE(on) << "every lamp rests after the job";
}

TEST_F(RenameJob, EndStepsSetTheNumbersAndRewriteThePresetOnlyInTheIndexMode) {
    struct Case {
        const char* what;
        const char* mode;
        bool lastIndex;
        int presetSaves;
    };
    const Case cases[] = {
        {"index mode, option off", "0", false, 1},
        {"index mode, option on: numbering starts from the last index", "0", true, 1},
        {"prefix mode: no preset is written", "2", true, 0},
        {"00 numbers like the index mode but is no preset rewrite", "00", false, 0},
        {"lowercase mode", "12", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = FakeJobHost();
        host.settings.RenameMenuIndex = c.mode;
        host.settings.NameNummer = c.lastIndex ? 1 : 5;
        host.settings.NameNrLast = 5;
        host.settings.NameIncrement = 2;
        host.settings.NameNrLastStatus = c.lastIndex;
        host.settings.RomNameNummer = 7;
        host.settings.RomNameIncrement = 1;
        QTemporaryDir batch;
        for (const char* name : {"x.txt", "y.txt", "z.txt"}) {
            ASSERT_TRUE(writeBytes(batch.filePath(name), name));
            host.addFile(batch.filePath(name));
        }
        ASSERT_TRUE(runJob());
        EXPECT_EQ(host.settings.NameNrLast, 11) << "the number after the last one used";
        EXPECT_EQ(host.settings.NameNummer, 5) << "numbering goes back to the job's start";
        EXPECT_EQ(host.journal.NameNummerUndo, 5);
        EXPECT_EQ(host.settings.RomNameNummer, 1);
        EXPECT_EQ(host.presetSaves, c.presetSaves);
    }
}

TEST_F(RenameJob, CountersWrapInsteadOfOverflowing) {
    host.settings.NameNummer = std::numeric_limits<int32_t>::max();
    host.settings.NameIncrement = 1;
    host.settings.RomNameNummer = std::numeric_limits<int32_t>::max();
    host.settings.RomNameIncrement = 5;
    host.settings.NameNrLastStatus = true;
    host.settings.NameNrLast = std::numeric_limits<int32_t>::max();
    addFile("a", "A");
    addFile("b", "B");
    ASSERT_TRUE(runJob());
    EXPECT_EQ(readBytes(src + "/2147483647"), "A");
    EXPECT_EQ(readBytes(src + "/-2147483648"), "B");
    EXPECT_EQ(host.settings.NameNrLast, std::numeric_limits<int32_t>::min() + 1);
}

TEST_F(RenameJob, StopRequestAsksBeforeTheNextRow) {
    fw::setYieldTimeSlice(0ns);
    for (const char* name : {"a", "b", "c", "d"})
        addFile(name, name);
    RenameButtonClass job(host, ops);
    job.StopRenaming = true;
    ASSERT_TRUE(job.Run());
    turn();
    EXPECT_TRUE(host.yesNoQuestions.isEmpty()) << "a request from before the job is dropped";
    EXPECT_EQ(job.state().RowIndex, 1);

    job.StopRenaming = true;
    host.yesNoAnswers = {true};
    turn();
    EXPECT_EQ(host.yesNoQuestions, QStringList({JobTexts::StopQuestion}));
    EXPECT_FALSE(job.StopRenaming);
    EXPECT_EQ(job.state().RowIndex, 2) << "Yes goes on with the row";

    job.StopRenaming = true;
    host.yesNoAnswers = {false};
    ASSERT_TRUE(runToEnd(job));
    EXPECT_EQ(host.yesNoQuestions.size(), 2);
    EXPECT_EQ(tree(), Tree({{"src/0", "a"}, {"src/1", "b"}, {"src/c", "c"}, {"src/d", "d"}}));
    EXPECT_EQ(host.cell(2), "");
    EXPECT_EQ(host.journal.count(), 2);
    EXPECT_TRUE(host.journal.StatusUndo) << "No ends through the end steps";
    EXPECT_EQ(host.anzahlDatei, 0);
}

TEST_F(RenameJob, TheWindowCanHoldTheStopQuestionOpenWhileTheLoopRuns) {
    fw::setYieldTimeSlice(0ns);
    addFile("a", "A");
    addFile("b", "B");
    host.holdAnswers = true;
    RenameButtonClass job(host, ops);
    ASSERT_TRUE(job.Run());
    turn();
    job.StopRenaming = true;
    for (int i = 0; i < 5; ++i)
        turn();
    EXPECT_TRUE(job.isRunning()) << "the job waits for the answer";
    EXPECT_TRUE(host.heldYesNo.isAwaited());
    EXPECT_FALSE(job.Run()) << "a second Rename while the job runs changes nothing";
    host.heldYesNo.resolve(false);
    ASSERT_TRUE(runToEnd(job));
    EXPECT_EQ(tree(), Tree({{"src/0", "A"}, {"src/b", "B"}}));
}

TEST_F(RenameJob, RequestedEndFinishesTheRowAndRunsTheEndSteps) {
    fw::setYieldTimeSlice(0ns);
    for (const char* name : {"a", "b", "c"})
        addFile(name, name);
    RenameButtonClass job(host, ops);
    ASSERT_TRUE(job.Run());
    turn();
    job.requestEnd();
    ASSERT_TRUE(runToEnd(job));
    EXPECT_TRUE(host.yesNoQuestions.isEmpty());
    EXPECT_EQ(host.journal.count(), 1);
    EXPECT_TRUE(host.ready);
    EXPECT_FALSE(host.renameButton);
}

TEST_F(RenameJob, RowsWithoutANameFailAndKeepTheirFiles) {
    struct Case {
        const char* fault;
        const char* mode;
        int32_t menuPrefix;
    };
    const Case cases[] = {
        {"a separator row of the rename menu reuses no name", "7", 0},
        {"a fraction selects no mode", "8.5", 0},
        {"a negative date menu from a preset file", "0", -3},
        {"title case without its building block", "14", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        host = FakeJobHost();
        host.settings.RenameMenuIndex = c.mode;
        host.settings.MenuPrefix = c.menuPrefix;
        host.settings.NameIncrement = 1;
        QTemporaryDir batch;
        ASSERT_TRUE(writeBytes(batch.filePath("a.txt"), "A"));
        ASSERT_TRUE(writeBytes(batch.filePath("b.txt"), "B"));
        host.addFile(batch.filePath("a.txt"));
        host.addFile(batch.filePath("b.txt"));
        ASSERT_TRUE(runJob());
        EXPECT_EQ(treeOf(batch.path()), Tree({{"a.txt", "A"}, {"b.txt", "B"}}));
        EXPECT_EQ(host.cell(0), JobTexts::RenamingFailed);
        EXPECT_EQ(host.cell(1), JobTexts::RenamingFailed);
        EXPECT_EQ(host.journal.UndoNameArray(1), UndoJournal::UndoSkipMarker);
        EXPECT_EQ(host.settings.NameNrLast, 0) << "no number is used up";
    }
}

TEST_F(RenameJob, RandomNamesAvoidTakenNamesAndGiveUpWithAMessage) {
    host.settings.RenameMenuIndex = "5";
    host.settings.RandomSuffix = "_";
    host.settings.RandomRangeU = "1";
    host.settings.RandomRangeO = "2";
    int draw = 0;
    const QStringList draws = {"1", "2", "1", "2", "1", "2", "2", "1", "1", "2", "2"};
    host.blocks.GetRandomNumber = [&] { return draws[draw++ % draws.size()]; };
    put("src/1_a.txt", "taken");
    addFile("a.txt", "A");
    addFile("b.txt", "B");
    addFile("c.txt", "C");

    ASSERT_TRUE(runJob());
    EXPECT_EQ(host.cell(0), "2_a.txt") << "a taken name is drawn again";
    EXPECT_EQ(host.cell(1), "1_b.txt");
    EXPECT_EQ(host.cell(2), "2_c.txt");
    EXPECT_TRUE(host.messages.isEmpty());

    host = FakeJobHost();
    host.settings.RenameMenuIndex = "6";
    host.settings.RandomRangeU = "3";
    host.settings.RandomRangeO = "3";
    host.blocks.GetRandomNumber = [] { return QStringLiteral("3"); };
    put("src/x3", "taken");
    addFile("x", "X");
    addFile("y", "Y");
    ASSERT_TRUE(runJob());
    EXPECT_EQ(host.messages, QStringList({JobTexts::RandomGivenUp}));
    EXPECT_EQ(host.messageIcons, std::vector{MessageIcon::Note});
    EXPECT_EQ(host.cell(0), JobTexts::RenamingFailed);
    EXPECT_EQ(host.cell(1), "y3");
    EXPECT_EQ(host.journal.UndoPfadArray(0), UndoJournal::UndoSkipMarker);
    EXPECT_EQ(host.monitor, QStringList({"File 2 of 2"})) << "a given-up row shows no progress";
    EXPECT_EQ(readBytes(src + "/x"), "X");
}

// Bounds typed beyond 32 bits draw from the saturated range; the try budget
// comes from that same range, so a row whose only name is taken is given up
// instead of searching for ever. Every try returns to the event loop here, so
// a search that never ends shows as a job still running after many turns.
TEST_F(RenameJob, RandomBoundsBeyond32BitsGiveARowUpInsteadOfSearchingForEver) {
    struct Case {
        const char* what;
        const char* lower;
        const char* upper;
    } const cases[] = {
        {"both bounds above the range", "5000000000", "6000000000"},
        {"both bounds below the range", "-6000000000", "-5000000000"},
    };
    for (const Case& c : cases) {
        host = FakeJobHost();
        host.settings.RenameMenuIndex = "5";
        host.settings.RandomSuffix = "_";
        host.settings.RandomRangeU = c.lower;
        host.settings.RandomRangeO = c.upper;
        host.blocks.GetRandomNumber = [this] { return naming::GetRandomNumber(host.settings); };
        // The saturated range holds one number, and its name is taken.
        const QString onlyName = naming::GetRandomNumber(c.lower, c.upper) + "_a";
        put("src/" + onlyName, "taken");
        addFile("a", "A");
        fw::setYieldTimeSlice(0ns);

        RenameButtonClass job(host, ops);
        ASSERT_TRUE(job.Run()) << c.what;
        EXPECT_TRUE(runToEnd(job, 1000)) << c.what << ": the search never ends";
        EXPECT_EQ(host.messages, QStringList({JobTexts::RandomGivenUp})) << c.what;
        EXPECT_EQ(host.cell(0), JobTexts::RenamingFailed) << c.what;
        EXPECT_EQ(readBytes(src + "/a"), "A") << c.what;
        QFile::remove(src + "/" + onlyName);
    }
}

// A wide random range (1 to 2,000,000,000): a name that cannot be looked up
// fails its row at once, after one lookup, where it would otherwise count as
// taken and be drawn again billions of times. The file stays as it was.
TEST_F(RenameJob, ALookupErrorInTheRandomSearchFailsTheRowAtOnce) {
    struct Case {
        const char* fault;
        Placement placement;
        int failWith;     // injected into every lookup in the searched folder
        bool folderAFile; // the file's folder replaced by a plain file on disk
        int lookups;
    };
    const Case cases[] = {
        {"an unreadable folder", Placement::InPlace, EACCES, false, 1},
        {"a folder that is no folder any more", Placement::InPlace, ENOTDIR, false, 1},
        {"a dropped network mount", Placement::InPlace, EIO, false, 1},
        {"an unreadable target folder", Placement::Copy, EACCES, false, 1},
        {"a target folder on a dropped mount", Placement::Move, EIO, false, 1},
        {"the file's folder replaced by a plain file", Placement::InPlace, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        host = FakeJobHost();
        ASSERT_TRUE(QDir(src).removeRecursively() && QDir().mkdir(src));
        ASSERT_TRUE(QDir(dst).removeRecursively() && QDir().mkdir(dst));
        host.settings.RenameMenuIndex = "5";
        host.settings.RandomSuffix = "_";
        host.settings.RandomRangeU = "1";
        host.settings.RandomRangeO = "2000000000";
        host.blocks.GetRandomNumber = [this] { return naming::GetRandomNumber(host.settings); };
        put("src/in", "<dir>");
        addFile("in/a", "A");
        if (c.placement != Placement::InPlace)
            placeInto(c.placement);
        if (c.folderAFile) {
            ASSERT_TRUE(QDir(src).rename("in", "in-away"));
            put("src/in", "a plain file");
        }
        RiggedLookups rigged(ops);
        rigged.folder = c.placement == Placement::InPlace ? src + "/in" : dst;
        rigged.failWith = c.failWith;

        ASSERT_TRUE(runJob(rigged));
        EXPECT_EQ(rigged.lookups, c.lookups);
        EXPECT_EQ(host.cell(0), JobTexts::RenamingFailed);
        EXPECT_EQ(host.journal.UndoNameArray(0), UndoJournal::UndoSkipMarker);
        EXPECT_TRUE(host.messages.isEmpty()) << "no name was found taken";
        EXPECT_EQ(readBytes(src + (c.folderAFile ? "/in-away/a" : "/in/a")), "A");
        EXPECT_TRUE(QDir(dst).isEmpty());
    }
}

// Every name of a wide range taken: the search goes on for as long as the
// range allows, giving way to the event loop at every try, and a stop
// request made meanwhile is seen at the next try. Escape asks the stop
// question there: "No" ends the job, "Yes" goes on with the search. Closing
// the window ends it unasked. The row's file stays as it was either way.
TEST_F(RenameJob, ALongRandomSearchSeesAStopRequestAtItsNextTry) {
    enum Request { EscapeNo, EscapeYes, Close };
    struct Case {
        const char* what;
        Request request;
        QStringList questions;
        bool ends;
    };
    const Case cases[] = {
        {"Escape, then No", EscapeNo, {JobTexts::StopQuestion}, true},
        {"Escape, then Yes", EscapeYes, {JobTexts::StopQuestion}, false},
        {"the window closed", Close, {}, true},
    };
    fw::setYieldTimeSlice(0ns);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = FakeJobHost();
        host.settings.RenameMenuIndex = "5";
        host.settings.RandomSuffix = "_";
        host.settings.RandomRangeU = "1";
        host.settings.RandomRangeO = "2000000000";
        host.blocks.GetRandomNumber = [this] { return naming::GetRandomNumber(host.settings); };
        ASSERT_TRUE(QDir(src).removeRecursively() && QDir().mkdir(src));
        addFile("a", "A");
        RiggedLookups rigged(ops);
        rigged.folder = src;
        rigged.taken = true;

        RenameButtonClass job(host, rigged);
        ASSERT_TRUE(job.Run());
        for (int i = 0; i < 10; ++i)
            turn();
        ASSERT_GE(rigged.lookups, 5) << "the search gives way at its tries";
        const int lookupsBefore = rigged.lookups;
        if (c.request == Close) {
            job.requestEnd();
        } else {
            host.yesNoAnswers = {c.request == EscapeYes};
            job.StopRenaming = true;
        }
        for (int i = 0; i < 3; ++i)
            turn();
        EXPECT_EQ(host.yesNoQuestions, c.questions);
        EXPECT_EQ(job.isRunning(), !c.ends) << "seen within a turn or two";
        EXPECT_LE(rigged.lookups, lookupsBefore + 3);
        if (!c.ends) {
            const int lookupsAnswered = rigged.lookups;
            for (int i = 0; i < 3; ++i)
                turn();
            EXPECT_GT(rigged.lookups, lookupsAnswered) << "Yes: the search goes on";
            rigged.taken = false;
        }
        ASSERT_TRUE(runToEnd(job, 10000));
        EXPECT_TRUE(host.messages.isEmpty());
        if (c.ends) {
            EXPECT_EQ(tree(), Tree({{"src/a", "A"}}));
            EXPECT_EQ(host.cell(0), "") << "the row was not done";
            EXPECT_TRUE(host.journal.isEmpty());
            EXPECT_TRUE(host.journal.StatusUndo) << "the job ended through its end steps";
        } else {
            EXPECT_TRUE(host.cell(0).endsWith("_a"));
        }
    }
}

TEST_F(RenameJob, JobDateIsGivenAndTheOldDateRecorded) {
    const QDateTime jobDate = QDateTime::fromSecsSinceEpoch(1700000000);
    fw::setNowForTests(jobDate);
    host.settings.OFDateStatus = true;
    addFile("a.txt", "A");
    // Older than the file's other dates, so that none stands in for another.
    const timespec before{1000000000, 0};
    ASSERT_TRUE(ops.setModificationDate(src + "/a.txt", before).ok);
    const timespec created = ops.creationDate(src + "/a.txt");
    ASSERT_TRUE(runJob());
    fw::setNowForTests(QDateTime());
    EXPECT_EQ(ops.modificationDate(src + "/0.txt"), fw::fileTimeOf(jobDate));
    EXPECT_EQ(host.journal.at(0).oldModificationDate, before);
    EXPECT_EQ(host.journal.at(0).oldCreationDate, created);

    ASSERT_TRUE(runUndo());
    EXPECT_EQ(ops.modificationDate(src + "/a.txt"), before);
}

TEST_F(RenameJob, CopyAndMoveBothOnMakesACopy) {
    addFile("a.txt", "A");
    placeInto(Placement::Copy);
    host.settings.UseMoveFile = true;
    ASSERT_TRUE(runJob());
    EXPECT_EQ(tree(), Tree({{"src/a.txt", "A"}, {"dst/0.txt", "A"}}));
    EXPECT_EQ(host.journal.at(0).placement, Placement::Copy);
}

class LinkedTargetFolder : public JobFixture, public ::testing::WithParamInterface<Placement> {};

TEST_P(LinkedTargetFolder, ReceivesTheFilesAndStaysALink) {
    ASSERT_TRUE(QFile::link(dst, dir.filePath("linked")));
    addFile("a.txt", "A");
    placeInto(GetParam());
    host.settings.DefaultTargetFolder = dir.filePath("linked");
    ASSERT_TRUE(runJob());
    EXPECT_EQ(host.folderQuestions, 0) << "the link is taken for its folder";
    Tree expected{{"linked", "<link>"}, {"dst/0.txt", "A"}};
    if (GetParam() == Placement::Copy)
        expected["src/a.txt"] = "A";
    EXPECT_EQ(tree(), expected) << describe(tree());
}

INSTANTIATE_TEST_SUITE_P(RenameJob, LinkedTargetFolder,
                         ::testing::Values(Placement::Copy, Placement::Move), [](const auto& info) {
                             return info.param == Placement::Copy ? "Copy" : "Move";
                         });

TEST_F(RenameJob, TargetFolderGoneDuringTheJobEndsItWithAMessage) {
    const QString target = dir.filePath("target");
    ASSERT_TRUE(QDir().mkdir(target));
    addFile("a.txt", "A");
    addFile("b.txt", "B");
    host.settings.UseCopyFile = true;
    host.settings.DefaultTargetFolder = target;
    host.blocks.TitleCaseFunc = [&](const QString& s) {
        QDir(target).removeRecursively();
        return s;
    };
    host.settings.RenameMenuIndex = "14";
    ASSERT_TRUE(runJob());
    EXPECT_EQ(host.messages, QStringList({JobTexts::DestinationMissing}));
    EXPECT_EQ(host.messageIcons, std::vector{MessageIcon::Caution});
    EXPECT_EQ(host.journal.count(), 1) << "the row that found the folder gone stays recorded";
    EXPECT_EQ(host.cell(0), "");
    EXPECT_TRUE(host.journal.StatusUndo);
    EXPECT_EQ(tree(), Tree({{"src/a.txt", "A"}, {"src/b.txt", "B"}}));
}

TEST_F(RenameJob, AnErrorEndsTheJobThroughItsEndSteps) {
    addFile("a", "A");
    host.anzahlDatei = 3; // the list lost rows under the job
    host.settings.QuitAfterJob = true;
    ASSERT_TRUE(runJob());
    EXPECT_EQ(readBytes(src + "/0"), "A");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith("The renaming stopped because of an error"));
    EXPECT_EQ(host.messageIcons, std::vector{MessageIcon::Caution});
    EXPECT_TRUE(host.ready);
    EXPECT_TRUE(host.prefButton);
    EXPECT_FALSE(host.renameButton);
    EXPECT_TRUE(host.journal.StatusUndo);
    EXPECT_EQ(host.anzahlDatei, 0);
    EXPECT_TRUE(host.quitRequested);
    EXPECT_FALSE(host.quitEveryRowDone);
}

// A job that quits after itself says whether it did every row, for the exit
// status a script reads: a row whose file went fails, and so does the job.
TEST_F(RenameJob, QuitAfterJobSaysWhetherEveryRowWasDone) {
    for (const bool fileGone : {false, true}) {
        SCOPED_TRACE(fileGone ? "a file gone" : "every file there");
        ASSERT_TRUE(QDir(src).removeRecursively() && QDir().mkdir(src));
        freshHost();
        addFile("a", "A");
        addFile("b", "B");
        if (fileGone) {
            ASSERT_TRUE(QFile::remove(src + "/a"));
        }
        host.settings.QuitAfterJob = true;
        ASSERT_TRUE(runJob());
        EXPECT_TRUE(host.quitRequested);
        EXPECT_EQ(host.quitEveryRowDone, !fileGone);
    }
}

TEST_F(RenameJob, QuitAfterJobQuitsAlsoAfterACancelledReplaceQuestion) {
    addFile("a", "A");
    put("dst/0", "old");
    placeInto(Placement::Copy);
    host.settings.QuitAfterJob = true;
    host.replaceAnswers = {ReplaceAnswer::Cancel};
    ASSERT_TRUE(runJob());
    EXPECT_EQ(host.replaceQuestions.size(), 1);
    EXPECT_TRUE(host.quitRequested);
    EXPECT_FALSE(host.quitEveryRowDone);
    EXPECT_EQ(tree(), Tree({{"src/a", "A"}, {"dst/0", "old"}}));
}

TEST_F(RenameJob, TheJobEndLeavesTheWorkFolderAndForeignHiddenFilesAlone) {
    TempPreferences preferences;
    const QString work = preferences.path() + "/com.Quindle.Presets/.TempFolder";
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(writeBytes(work + "/someone-elses", "keep"));
    put("dst/.quindle-hidden", "not ours");
    addFile("a.txt", "A");
    addFile("b.txt", "B");
    placeInto(Placement::Move);
    ASSERT_TRUE(runJob());
    EXPECT_EQ(readBytes(work + "/someone-elses"), "keep");
    EXPECT_EQ(tree(),
              Tree({{"dst/.quindle-hidden", "not ours"}, {"dst/0.txt", "A"}, {"dst/1.txt", "B"}}));
}

// A killed job's leftovers in a folder the next job places items in: its
// part-made copy goes, and the file it had set aside goes back under its own
// name, before the first item is placed there.
TEST_F(RenameJob, EachFolderAJobPlacesInIsSweptOfWhatAKilledJobLeft) {
    const QString gone = QString::number(goneProcess());
    for (const Placement placement : {Placement::InPlace, Placement::Move}) {
        const QString folder = placement == Placement::InPlace ? "src/" : "dst/";
        put(folder + ".quindle-part-" + gone + "-1", "half a copy");
        put(folder + ".quindle-kept-" + gone + "-2-old.txt", "the user's old file");
        addFile("a.txt", "A");
        placeInto(placement);
        ASSERT_TRUE(runJob());
        EXPECT_EQ(tree(),
                  Tree({{folder + "0.txt", "A"}, {folder + "old.txt", "the user's old file"}}));
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        SetUp();
    }
}

TEST_F(RenameJob, AVanishedSourceFailsItsRowOnly) {
    addFile("a", "A");
    addFile("b", "B");
    addFile("c", "C");
    ASSERT_TRUE(QFile::remove(src + "/b"));
    ASSERT_TRUE(runJob());
    EXPECT_EQ(host.cell(1), JobTexts::RenamingFailed);
    EXPECT_EQ(tree(), Tree({{"src/0", "A"}, {"src/2", "C"}}));
    EXPECT_EQ(host.journal.UndoNameArray(1), UndoJournal::UndoSkipMarker);
}

// A folder of the batch whose target folder lies inside it (or is it) fails
// its row before anything is made, with nothing left behind; the rows after
// it go on.
TEST_F(RenameJob, AFolderCopiedOrMovedIntoItselfFailsItsRowOnly) {
    for (const Placement placement : {Placement::Copy, Placement::Move}) {
        SCOPED_TRACE(placement == Placement::Copy ? "copy" : "move");
        startLinkCase();
        put("src/album/inner", "<dir>");
        put("src/album/one", "1");
        addToBatch("src/album");
        addFile("a", "A");
        placeInto(placement);
        host.settings.DefaultTargetFolder = src + "/album/inner";
        ASSERT_TRUE(runJob());
        EXPECT_EQ(host.cell(0), JobTexts::RenamingFailed);
        EXPECT_EQ(host.cell(1), "1");
        EXPECT_EQ(host.journal.UndoNameArray(0), UndoJournal::UndoSkipMarker);
        Tree expected{{"src/album", "<dir>"},
                      {"src/album/inner", "<dir>"},
                      {"src/album/one", "1"},
                      {"src/album/inner/1", "A"}};
        if (placement == Placement::Copy)
            expected["src/a"] = "A";
        EXPECT_EQ(tree(), expected) << describe(tree());
    }
}

// Copies and moves alike: a row whose file is gone since the intake never
// takes the item an earlier row placed under its name, here with the target
// folder the batch's own.
TEST_F(RenameJob, ACopiedOrMovedRowWhoseFileIsGoneNeverTakesAnItemTheJobPlaced) {
    for (const Placement placement : {Placement::Copy, Placement::Move}) {
        SCOPED_TRACE(placement == Placement::Copy ? "copy" : "move");
        startLinkCase();
        addFile("a", "A");
        addFile("x", "X");
        ASSERT_TRUE(QFile::remove(src + "/x"));
        useNames({"x", "y"});
        placeInto(placement);
        host.settings.DefaultTargetFolder = src;
        ASSERT_TRUE(runJob());
        EXPECT_EQ(host.cell(1), JobTexts::RenamingFailed);
        Tree expected{{"src/x", "A"}};
        if (placement == Placement::Copy)
            expected["src/a"] = "A";
        EXPECT_EQ(tree(), expected) << describe(tree());
        ASSERT_TRUE(runUndo());
        EXPECT_EQ(tree(), Tree({{"src/a", "A"}})) << describe(tree());
        EXPECT_TRUE(host.messages.isEmpty());
    }
}

// A name list or a preset can bring control characters: a row whose new
// name holds one that its file's own name does not fails and keeps its file,
// the other rows go on. A file already named with a line feed keeps it.
TEST_F(RenameJob, ANewNameNeverGetsAControlCharacterItsFileDoesNotHold) {
    // An override turns the rest of a name around: "invoice", U+202E, "txt.exe"
    // shows as a name ending in ".exe.txt".
    useNames({"Trip\nDay", "ok", "tab\there", "\x1b[1mbold", "Day 2\r",
              QString("invoice") + QChar(0x202e) + "txt.exe", QString("x") + QChar(0x2028) + "y"});
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        addFile(name, name);
    ASSERT_TRUE(runJob());
    Tree expected = {{"src/a", "a"}, {"src/ok", "b"}, {"src/c", "c"}, {"src/d", "d"},
                     {"src/e", "e"}, {"src/f", "f"},  {"src/g", "g"}};
    EXPECT_EQ(tree(), expected);
    for (int row : {0, 2, 3, 4, 5, 6}) {
        EXPECT_EQ(host.cell(row), JobTexts::RenamingFailed) << row;
        EXPECT_EQ(host.journal.UndoNameArray(row), UndoJournal::UndoSkipMarker) << row;
    }

    host = FakeJobHost();
    host.settings.RenameMenuIndex = "3";
    host.settings.NamePrefix = "X_";
    addFile("line\nfeed", "L");
    ASSERT_TRUE(runJob());
    expected["src/X_line\nfeed"] = "L";
    EXPECT_EQ(tree(), expected);
}

// File names are bytes. A name that is not UTF-8, a Latin-1 one and a UTF-8
// one keep their bytes through a job in each placement and through its Undo;
// the files their names would turn into as text are never touched.
TEST_F(RenameJob, NamesThatAreBytesKeepThemThroughEveryPlacementAndUndo) {
    const QByteArray root = fw::encodeFileName(dir.path());
    const RawFolderCleaner cleaner(root);
    const std::pair<QByteArray, QByteArray> sources[] = {
        {"\xff\xfe.txt", "not UTF-8"},
        {"caf\xe9 cr\xe8me.jpg", "Latin-1"},
        {"\xc3\xa9t\xc3\xa9 \xf0\x9f\x93\xbf.txt", "UTF-8"},
    };
    const RawTree lookAlikes = {
        {"src/\xef\xbf\xbd\xef\xbf\xbd.txt", "look-alike"},
        {"src/caf\xef\xbf\xbd cr\xef\xbf\xbdme.jpg", "look-alike"},
        {"dst/new \xef\xbf\xbd\xef\xbf\xbd.txt", "look-alike in the target"},
    };
    for (const Placement placement : {Placement::InPlace, Placement::Copy, Placement::Move}) {
        SCOPED_TRACE(int(placement));
        host = FakeJobHost();
        emptyRawFolder(root + "/src");
        emptyRawFolder(root + "/dst");
        host.settings.RenameMenuIndex = "3";
        host.settings.NamePrefix = "new ";
        if (placement != Placement::InPlace)
            placeInto(placement);
        RawTree before = lookAlikes;
        RawTree after = lookAlikes;
        for (const auto& [name, content] : sources) {
            before["src/" + name] = content;
            if (placement != Placement::Move)
                after[(placement == Placement::InPlace ? "src/new " : "src/") + name] = content;
            if (placement != Placement::InPlace)
                after["dst/new " + name] = content;
            host.addFile(fw::decodeFileName(root + "/src/" + name));
        }
        ASSERT_TRUE(layRawTree(root, before));
        before["src"] = before["dst"] = after["src"] = after["dst"] = "<dir>";

        ASSERT_TRUE(runJob());
        EXPECT_EQ(rawTreeOf(root), after);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(fw::encodeFileName(host.cell(row)), "new " + sources[row].first);

        ASSERT_TRUE(runUndo());
        EXPECT_EQ(rawTreeOf(root), before);
        EXPECT_TRUE(host.journal.isEmpty());
    }
}

// A target folder whose name is not UTF-8 is that folder, never the one its
// name would turn into as text.
TEST_F(RenameJob, CopiesAndMovesGoIntoTheTargetFolderByItsBytes) {
    const QByteArray root = fw::encodeFileName(dir.path());
    const RawFolderCleaner cleaner(root);
    for (const Placement placement : {Placement::Copy, Placement::Move}) {
        SCOPED_TRACE(int(placement));
        host = FakeJobHost();
        emptyRawFolder(root + "/src");
        emptyRawFolder(root + "/dst");
        ASSERT_TRUE(layRawTree(
            root, {{"dst/\xff", "<dir>"}, {"dst/\xef\xbf\xbd", "<dir>"}, {"src/a.txt", "A"}}));
        placeInto(placement);
        host.settings.DefaultTargetFolder = fw::decodeFileName(root + "/dst/\xff");
        host.settings.RenameMenuIndex = "3";
        host.settings.NamePrefix = "new ";
        host.addFile(src + "/a.txt");

        ASSERT_TRUE(runJob());
        EXPECT_EQ(host.folderQuestions, 0) << "the folder counts as there";
        RawTree expected = {{"src", "<dir>"},
                            {"dst", "<dir>"},
                            {"dst/\xff", "<dir>"},
                            {"dst/\xff/new a.txt", "A"},
                            {"dst/\xef\xbf\xbd", "<dir>"}};
        if (placement == Placement::Copy)
            expected["src/a.txt"] = "A";
        EXPECT_EQ(rawTreeOf(root), expected);
    }
}

// A job opens the folders it works in once and names its files relative to
// them; it closes them when it ends, and so does Undo, whichever placement.
TEST_F(RenameJob, AHeldRemovalLetsTheLoopRunAndItsResultReachesTheRow) {
    enum Kind { MoveAcross, Replace, UndoCopy };
    struct Case {
        const char* name;
        Kind kind;
        int failWith;
        QString cellWhileHeld;
        QString cellAfter;
        Tree after;
    };
    const Case cases[] = {
        {"a move to another file system removes its source",
         MoveAcross,
         0,
         "",
         "0",
         {{"dst/0", "A"}}},
        {"its source cannot be removed",
         MoveAcross,
         EACCES,
         "",
         JobTexts::RenamingFailed,
         {{"src/a", "A"}}},
        {"a replace removes the old file", Replace, 0, "", "0", {{"src/a", "A"}, {"dst/0", "A"}}},
        // The old file is never left hidden: it goes back, and the row fails.
        {"the old file cannot be removed",
         Replace,
         EACCES,
         "",
         JobTexts::RenamingFailed,
         {{"src/a", "A"}, {"dst/0", "old"}}},
        {"Undo removes a copy", UndoCopy, 0, "0", JobTexts::CopyRemoved, {{"src/a", "A"}}},
        {"the copy cannot be removed",
         UndoCopy,
         EACCES,
         "0",
         JobTexts::UndoFailed,
         {{"src/a", "A"}, {"dst/0", "A"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::setYieldTimeSlice(10ms);
        for (const auto& [rel, content] : tree())
            QFile::remove(dir.filePath(rel));
        freshHost();
        addFile("a", "A");
        placeInto(c.kind == MoveAcross ? Placement::Move : Placement::Copy);
        if (c.kind == Replace) {
            put("dst/0", "old");
            host.replaceAnswers = {ReplaceAnswer::Yes};
        }
        if (c.kind == UndoCopy) {
            ASSERT_TRUE(runJob());
        }

        HeldRemoval held(ops, dst);
        held.failWith = c.failWith;
        fw::setYieldTimeSlice(0ns);
        RenameButtonClass job(host, held);
        UndoJob undo(host, held);
        const auto running = [&] { return job.isRunning() || undo.isRunning(); };
        ASSERT_TRUE(c.kind == UndoCopy ? undo.Run() : job.Run());
        for (int i = 0; i < 1000000 && running() && !held.holding(); ++i)
            turn();
        ASSERT_TRUE(held.holding()) << "the removal is under way";

        bool loopRan = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { loopRan = true; }, Qt::QueuedConnection);
        turn();
        EXPECT_TRUE(loopRan) << "the event loop runs while the removal is pending";
        EXPECT_TRUE(running());
        EXPECT_TRUE(QFileInfo::exists(held.heldPath)) << "nothing is removed before it returns";
        EXPECT_EQ(host.cell(0), c.cellWhileHeld) << "the row waits for the removal's result";

        held.release();
        ASSERT_TRUE(runToEnd(job) && runToEnd(undo));
        EXPECT_EQ(host.cell(0), c.cellAfter);
        EXPECT_EQ(tree(), c.after) << describe(tree());
    }
}
