// A folder the job places items in that another program holds for itself
// (a backup script's `flock -x`, say): the job never places anything there
// without holding it, and never waits for it without end.
#include "renamejobfixture.h"
#include "support/foreignlock.h"

#include <QDeadlineTimer>
#include <QEventLoop>

#include <functional>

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

} // namespace
