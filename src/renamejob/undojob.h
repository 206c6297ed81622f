#pragma once

#include "files/mounttable.h"
#include "framework/core/task.h"
#include "renamejob/fileops.h"
#include "renamejob/fileplacer.h"
#include "renamejob/jobhost.h"
#include "renamejob/rowsunderway.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Undo of the last rename job, as a cooperative thread like the job itself so
// that the window stays responsive through a long journal. It walks the
// journal from the last row to the first, so that a chain of names (1 to 0,
// 2 to 1) unwinds in the order it was built; it goes by how each row was
// placed, whatever the options say now; it never overwrites, touches only the
// very items the job left, and keeps the rows it could not revert in the
// journal (Undo stays on offer for them) with "Undo failed." in the list.
// An error that ends it early is shown, and every row it had not reverted
// by then is kept and marked the same way. On a volume that may stop
// answering (a card, a FUSE or network volume) it makes no call on the
// window's thread: the rename queue's thread reverts the rows, so that the
// window paints, takes Quit and answers a second launch while a call there
// waits.
//
// The window calls Run() from the Undo button and the Edit menu's "&Undo" and
// blocks the same inputs as during a job while isRunning().
class UndoJob {
public:
    UndoJob(JobHost& host, FileOps& ops) : host_(host), ops_(ops), placer_(ops) {}

    bool Run();
    bool isRunning() const { return task_.isRunning(); }
    // Whether Undo waits for calls carried out off the window's thread, on a
    // volume that may stop answering.
    bool waitsForVolume() const { return waitsForVolume_; }
    // Runs from the event loop once Undo has ended, whichever way it ended.
    void setEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }

private:
    fw::Task Event_Run();
    static bool mayStopAnswering(const UndoRow& row);
    bool oldFolderMayStop(const UndoRow& row);
    static bool revertsAtOnce(const UndoRow& row);
    static bool revertsOffThread(const UndoRow& row);
    // What the queue's thread leaves of a row it reverts whole.
    struct RevertedLater {
        Reverted outcome;
        // The revert failed midway (out of memory, say): Undo ends with it.
        std::exception_ptr failure;
        // A row before it failed so: this one was left as it is.
        bool notReached = false;
    };
    // A journal row started while rows that ask nothing run, and not yet
    // completed.
    struct WaitingRow {
        int32_t index = 0;
        UndoRow row;
        Reverted outcome = {};
        bool renaming = false;
        std::shared_ptr<RevertedLater> later;
    };
    using UnderWay = RowsUnderWay<WaitingRow>;
    int32_t revertRowsAtOnce(UnderWay& underWay, UndoRow first, int32_t i, int32_t rows);
    void startRow(UnderWay& underWay, WaitingRow waiting);
    int32_t startRowsOffThread(UnderWay& underWay, UndoRow first, int32_t i, int32_t rows);
    void startRowOffThread(UnderWay& underWay, WaitingRow waiting,
                           const std::shared_ptr<bool>& failed);
    fw::Task revertStepsOffThread(UnderWay& underWay, fw::Steps& reverting);
    void goDownAhead(const UndoRow& row);
    void completeRowAtOnce(WaitingRow& waiting, bool renamed);
    void completeRowOffThread(const WaitingRow& waiting);
    void completeRow(int32_t index, const UndoRow& row, const Reverted& outcome);
    void keepRowsNotReached();
    void showRow(const UndoRow& row, const Reverted& outcome);
    void endSteps();

    // The names that the renames under way touch, counted by a hash of each:
    // a row whose item may bear one of them waits until they are done. Two
    // names of one hash only make a row wait.
    class NamesUnderWay {
    public:
        void add(QStringView name) { ++counts_[slot(name)]; }
        void remove(QStringView name) { --counts_[slot(name)]; }
        bool mayHold(QStringView name) const;

    private:
        static constexpr size_t Slots = 1 << 16;
        static size_t slot(QStringView name);
        std::vector<uint16_t> counts_ = std::vector<uint16_t>(Slots);
    };

    JobHost& host_;
    FileOps& ops_;
    FilePlacer placer_;
    int32_t kept_ = 0;
    std::vector<bool> keep_;
    // The journal's rows from this one on have been dealt with: rows go from
    // the last to the first, and are completed in that order.
    int32_t reached_ = 0;
    NamesUnderWay namesUnderWay_;
    bool waitsForVolume_ = false;
    // The table of mounts as this Undo first needed it.
    std::optional<fw::MountTable> mounts_;
    std::function<void()> ended_;
    fw::Task task_;
};
