// A folder the job places items in that another program holds for itself
// (a backup script's `flock -x`, say): the job never places anything there
// without holding it, and never waits for it without end.
#include "caseblindops.h"
#include "faultyfileops.h"
#include "renamejob/fileplacer.h"
#include "renamejobfixture.h"
#include "support/foreignlock.h"

#include <QDeadlineTimer>
#include <QEventLoop>

#include <functional>
#include <optional>

namespace {

// Runs the event loop, timers included, until the job has ended; false when
// it has not ended after a bound no job of these tests comes near.
bool runWithTimers(RenameButtonClass& job) {
    QEventLoop loop;
    const QDeadlineTimer guard(std::chrono::minutes(2));
    while (job.isRunning() && !guard.hasExpired())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return !job.isRunning();
}

class HeldFolders : public RenameJob {
protected:
    void SetUp() override {
        RenameJob::SetUp();
        host.settings.NamePrefix = "Img_";
        host.settings.NameNummer = 1;
    }
};

// The rows of a held folder fail with their files untouched, after a short
// wait for the first of them, and the job goes on with the rows after them;
// its end names the folder. The job used to wait for the folder for as long
// as the other program held it, the window dead meanwhile.
TEST_F(HeldFolders, ARowWhoseFolderIsHeldFailsAndTheNextRowGoesOn) {
    arrange({{"src/one", "<dir>"},
             {"src/one/a.txt", "a"},
             {"src/held", "<dir>"},
             {"src/held/b.txt", "b"},
             {"src/held/c.txt", "c"},
             {"src/three", "<dir>"},
             {"src/three/d.txt", "d"}});
    for (const char* rel : {"src/one/a.txt", "src/held/b.txt", "src/held/c.txt", "src/three/d.txt"})
        addToBatch(rel);
    const ForeignLock lock(dir.filePath("src/held"));
    ASSERT_TRUE(lock.holding());

    RenameButtonClass job(host, ops);
    job.folderWait = std::chrono::milliseconds(20);
    ASSERT_TRUE(job.Run());
    ASSERT_TRUE(runWithTimers(job));
    EXPECT_EQ(tree(), Tree({{"src/one", "<dir>"},
                            {"src/one/Img_1.txt", "a"},
                            {"src/held", "<dir>"},
                            {"src/held/b.txt", "b"},
                            {"src/held/c.txt", "c"},
                            {"src/three", "<dir>"},
                            {"src/three/Img_4.txt", "d"}}));
    EXPECT_EQ(host.cell(1), JobTexts::RenamingFailed);
    EXPECT_EQ(host.cell(2), JobTexts::RenamingFailed);
    EXPECT_EQ(host.cell(3), "Img_4.txt");
    EXPECT_EQ(host.messages, QStringList({JobTexts::FolderHeld(dir.filePath("src/held"))}));
    EXPECT_EQ(host.journal.count(), 4);
    EXPECT_TRUE(host.journal.at(1).skipped);
}

// A run waits for a held folder once, wherever its rows lie in the list:
// its rows that come back after rows of another folder fail at once while
// it is still held. The job used to wait the whole wait again each time its
// rows came back to the folder, as a list sorted by name across folders
// does at nearly every row.
TEST_F(HeldFolders, AJobWaitsForAHeldFolderOnceWhereverItsRowsLie) {
    arrange({{"src/held", "<dir>"},
             {"src/held/a.txt", "a"},
             {"src/free", "<dir>"},
             {"src/free/b.txt", "b"},
             {"src/held/c.txt", "c"}});
    for (const char* rel : {"src/held/a.txt", "src/free/b.txt", "src/held/c.txt"})
        addToBatch(rel);
    const ForeignLock lock(dir.filePath("src/held"));
    ASSERT_TRUE(lock.holding());

    RenameButtonClass job(host, ops);
    job.folderWait = std::chrono::milliseconds(20);
    // Never reached where the job waits again.
    host.paused = [&] {
        if (host.cell(0) == JobTexts::RenamingFailed)
            job.folderWait = std::chrono::minutes(10);
    };
    ASSERT_TRUE(job.Run());
    ASSERT_TRUE(runWithTimers(job));
    host.paused = nullptr;
    EXPECT_EQ(tree(), Tree({{"src/held", "<dir>"},
                            {"src/held/a.txt", "a"},
                            {"src/free", "<dir>"},
                            {"src/free/Img_2.txt", "b"},
                            {"src/held/c.txt", "c"}}));
    EXPECT_EQ(host.cell(0), JobTexts::RenamingFailed);
    EXPECT_EQ(host.cell(1), "Img_2.txt");
    EXPECT_EQ(host.cell(2), JobTexts::RenamingFailed);
    EXPECT_EQ(host.messages, QStringList({JobTexts::FolderHeld(dir.filePath("src/held"))}));
}

// Each run of the job waits for a held folder afresh: the other program
// may have let go of a folder the last run gave up on by the next.
TEST_F(HeldFolders, EachRunWaitsForAHeldFolderAgain) {
    addFile("a.txt", "a");
    ForeignLock lock(src);
    ASSERT_TRUE(lock.holding());
    RenameButtonClass job(host, ops);
    job.folderWait = std::chrono::milliseconds(20);
    ASSERT_TRUE(job.Run());
    ASSERT_TRUE(runWithTimers(job));
    EXPECT_EQ(host.cell(0), JobTexts::RenamingFailed);
    EXPECT_EQ(host.messages, QStringList({JobTexts::FolderHeld(src)}));

    freshHost();
    host.settings.NamePrefix = "Img_";
    host.settings.NameNummer = 1;
    addToBatch("src/a.txt");
    // The next run gives way only while it waits, and the other program
    // lets go then.
    fw::setYieldTimeSlice(std::chrono::hours(1));
    job.folderWait = std::chrono::minutes(10);
    host.paused = [&] { lock.release(); };
    ASSERT_TRUE(job.Run());
    ASSERT_TRUE(runWithTimers(job));
    host.paused = nullptr;
    EXPECT_EQ(tree(), Tree({{"src/Img_1.txt", "a"}})) << describe(tree());
    EXPECT_EQ(host.cell(0), "Img_1.txt");
    EXPECT_TRUE(host.messages.isEmpty());
}

// A held target folder gets no copy: every row fails, and nothing is made
// there.
TEST_F(HeldFolders, NothingIsCopiedIntoAHeldTargetFolder) {
    addFile("a.txt", "a");
    addFile("b.txt", "b");
    placeInto(Placement::Copy);
    const ForeignLock lock(dst);
    ASSERT_TRUE(lock.holding());

    RenameButtonClass job(host, ops);
    job.folderWait = std::chrono::milliseconds(20);
    ASSERT_TRUE(job.Run());
    ASSERT_TRUE(runWithTimers(job));
    EXPECT_EQ(tree(), Tree({{"src/a.txt", "a"}, {"src/b.txt", "b"}}));
    EXPECT_EQ(host.cell(0), JobTexts::RenamingFailed);
    EXPECT_EQ(host.cell(1), JobTexts::RenamingFailed);
    EXPECT_EQ(host.messages, QStringList({JobTexts::FolderHeld(dst)}));
}

struct WhileWaiting {
    const char* what;
    std::function<void(RenameButtonClass&)> act;
};

// While a row waits for its folder, the job answers as between two rows:
// Escape's stop question answered No, or the window closing (a signal to
// end does that), ends it at once, the waiting row untouched and nothing
// told of the folder. Both used to wait until the other program let go.
TEST_F(HeldFolders, TheJobAnswersWhileItWaits) {
    const WhileWaiting cases[] = {
        {"Escape, then No", [](RenameButtonClass& job) { job.StopRenaming = true; }},
        {"the window closes", [](RenameButtonClass& job) { job.requestEnd(); }},
    };
    for (const WhileWaiting& c : cases) {
        SCOPED_TRACE(c.what);
        startLinkCase();
        host.settings.NamePrefix = "Img_";
        host.settings.NameNummer = 1;
        arrange({{"src/one", "<dir>"},
                 {"src/one/a.txt", "a"},
                 {"src/held", "<dir>"},
                 {"src/held/b.txt", "b"},
                 {"src/three", "<dir>"},
                 {"src/three/c.txt", "c"}});
        for (const char* rel : {"src/one/a.txt", "src/held/b.txt", "src/three/c.txt"})
            addToBatch(rel);
        const ForeignLock lock(dir.filePath("src/held"));
        ASSERT_TRUE(lock.holding());
        host.yesNoAnswers = {false};

        RenameButtonClass job(host, ops);
        job.folderWait = std::chrono::minutes(10);
        // The first row is done by the first pause.
        host.paused = [&] {
            if (!host.cell(0).isEmpty())
                c.act(job);
        };
        ASSERT_TRUE(job.Run());
        ASSERT_TRUE(runWithTimers(job));
        host.paused = nullptr;
        EXPECT_EQ(tree(), Tree({{"src/one", "<dir>"},
                                {"src/one/Img_1.txt", "a"},
                                {"src/held", "<dir>"},
                                {"src/held/b.txt", "b"},
                                {"src/three", "<dir>"},
                                {"src/three/c.txt", "c"}}));
        EXPECT_EQ(host.cell(1), "");
        EXPECT_TRUE(host.messages.isEmpty());
    }
}

struct UndoPast {
    const char* what;
    // Runs the job whose Undo the case tries, on the ops it returns.
    std::function<FileOps&()> job;
    Tree placed;
    Tree before;
};

// Undo places nothing in a folder that another program holds: a row whose
// way back goes through an item of ours there (the copy that brings a moved
// file back from another file system, the hidden name that a change of
// letter case steps aside under) fails after a short wait with nothing made
// there, and stays on offer; a later Undo, the folder free, takes it back.
TEST_F(HeldFolders, UndoMakesNothingInAHeldFolderAndLeavesTheRowOnOffer) {
    TwoDeviceOps devices(ops, dst);
    CaseBlindOps caseBlind(ops);
    const UndoPast cases[] = {
        {"a move from another file system",
         [&]() -> FileOps& {
             addFile("a.txt", "a");
             placeInto(Placement::Move);
             return devices;
         },
         {{"dst/Img_1.txt", "a"}},
         {{"src/a.txt", "a"}}},
        {"a change of letter case",
         [&]() -> FileOps& {
             addFile("photo.jpg", "p");
             useNames({"Photo"});
             return caseBlind;
         },
         {{"src/Photo.jpg", "p"}},
         {{"src/photo.jpg", "p"}}},
    };
    for (const UndoPast& c : cases) {
        SCOPED_TRACE(c.what);
        startLinkCase();
        host.settings.NamePrefix = "Img_";
        host.settings.NameNummer = 1;
        FileOps& with = c.job();
        ASSERT_TRUE(runJob(with));
        ASSERT_EQ(tree(), c.placed) << describe(tree());

        std::optional<ForeignLock> lock(std::in_place, src);
        ASSERT_TRUE(lock->holding());
        ASSERT_TRUE(runUndo(with));
        EXPECT_EQ(tree(), c.placed) << describe(tree());
        EXPECT_EQ(host.cell(0), JobTexts::UndoFailed);
        EXPECT_EQ(host.journal.count(), 1);

        lock.reset();
        ASSERT_TRUE(runUndo(with));
        EXPECT_EQ(tree(), c.before) << describe(tree());
        EXPECT_TRUE(host.journal.isEmpty());
    }
}

// Undo's end names the first folder that another program held, in the
// job's words, after its message of the rows it could not take back; it
// used to name none, so nothing said why those rows stayed.
TEST_F(HeldFolders, UndoNamesAHeldFolderAtItsEnd) {
    TwoDeviceOps devices(ops, dst);
    addFile("a.txt", "a");
    placeInto(Placement::Move);
    ASSERT_TRUE(runJob(devices));
    host.messages.clear();

    const ForeignLock lock(src);
    ASSERT_TRUE(lock.holding());
    ASSERT_TRUE(runUndo(devices));
    EXPECT_EQ(tree(), Tree({{"dst/Img_1.txt", "a"}})) << describe(tree());
    EXPECT_EQ(host.messages, QStringList({JobTexts::UndoIncomplete(1), JobTexts::FolderHeld(src)}));
}

// The placer steps a file aside for a change of letter case only in a
// folder it holds: outside a job, which would hold the folder first, it
// fails the placing of a held folder's file, nothing made there.
TEST_F(HeldFolders, ThePlacerStepsNothingAsideInAHeldFolder) {
    addFile("photo.jpg", "p");
    CaseBlindOps caseBlind(ops);
    FilePlacer placer(caseBlind);
    PlaceRequest request;
    request.placement = Placement::InPlace;
    request.sourcePath = dir.filePath("src/photo.jpg");
    request.newName = "Photo.jpg";
    {
        const ForeignLock lock(src);
        ASSERT_TRUE(lock.holding());
        const Placed placed = placer.place(request);
        EXPECT_FALSE(placed.result.ok);
        EXPECT_EQ(placed.result.errorCode, EWOULDBLOCK);
        EXPECT_TRUE(placed.result.error.contains(src)) << placed.result.error.toStdString();
        EXPECT_EQ(tree(), Tree({{"src/photo.jpg", "p"}})) << describe(tree());
    }
    const Placed placed = placer.place(request);
    EXPECT_TRUE(placed.result.ok) << placed.result.error.toStdString();
    EXPECT_EQ(tree(), Tree({{"src/Photo.jpg", "p"}})) << describe(tree());
}

// A run waits for a held folder once: the rows of that folder after the
// first try it once more and fail at once, and take it as soon as it is
// free. Each of them used to wait the whole wait again, so an Undo of many
// rows there kept the window, Quit and a signal to end waiting for minutes.
TEST_F(HeldFolders, ThePlacerWaitsForAHeldFolderOnceARun) {
    addFile("photo.jpg", "p");
    addFile("video.mp4", "v");
    CaseBlindOps caseBlind(ops);
    FilePlacer placer(caseBlind);
    const auto changeCase = [&](const char* from, const char* to) {
        PlaceRequest request;
        request.placement = Placement::InPlace;
        request.sourcePath = dir.filePath(QStringLiteral("src/") + from);
        request.newName = to;
        return placer.place(request).result;
    };
    {
        const ForeignLock lock(src);
        ASSERT_TRUE(lock.holding());
        placer.folderWait = std::chrono::milliseconds(20);
        EXPECT_EQ(changeCase("photo.jpg", "Photo.jpg").errorCode, EWOULDBLOCK);
        // Never reached where the second row waits again.
        placer.folderWait = std::chrono::minutes(10);
        EXPECT_EQ(changeCase("video.mp4", "Video.mp4").errorCode, EWOULDBLOCK);
        EXPECT_EQ(tree(), Tree({{"src/photo.jpg", "p"}, {"src/video.mp4", "v"}}))
            << describe(tree());
    }
    const fw::Result placed = changeCase("video.mp4", "Video.mp4");
    EXPECT_TRUE(placed.ok) << placed.error.toStdString();
    EXPECT_EQ(tree(), Tree({{"src/photo.jpg", "p"}, {"src/Video.mp4", "v"}})) << describe(tree());
}

} // namespace
