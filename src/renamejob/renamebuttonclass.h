#pragma once

#include "files/leftovers.h"
#include "files/mounttable.h"
#include "files/renamequeue.h"
#include "framework/core/task.h"
#include "naming/renamemode.h"
#include "renamejob/fileops.h"
#include "renamejob/fileplacer.h"
#include "renamejob/jobhost.h"
#include "renamejob/namecomposer.h"
#include "renamejob/placednames.h"
#include "renamejob/rowsunderway.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The state of one run of the rename job.
struct RenameJobState {
    int32_t RowIndex = 0;
    int32_t RowsLeft = 0;
    // The rows the job has, and those whose file it placed under its new
    // name.
    int32_t Rows = 0;
    int32_t RowsDone = 0;
    int32_t RowCounter = 1;
    int32_t StartNumber = 0;
    // The folder copies and moved files go into; empty when neither is on.
    QString TargetFolderItem;
    QString NewName;
    QString SourceExtension;
    QString FileExtension;
    QString CurrentItem;
    timespec JobStartDate = fw::NoFileTime;
    // The row being completed failed because its file would not take the
    // job's date, which its list row then says.
    bool DateNotSet = false;
    int32_t ReplaceChoice = 0; // 0 ask, 1 "Yes" given, 2 "Replace all" given
    // 64 bits: the try budget of the widest range is beyond 32 bits.
    int64_t RandomAttemptCounter = 0;
    // Fixed for the whole job, so that the journal and the dates agree row
    // for row: how files are placed (copy wins when copy and move are both
    // on), and whether they get the job's date.
    Placement placement = Placement::InPlace;
    bool stampDates = false;
    // The folders swept of what killed jobs left, and the last one a row
    // lay in, which spares the next row of that folder any look at its path.
    QSet<QString> sweptFolders;
    std::optional<fw::FolderId> lastSweptFolder;
    // Where the job's rows have placed items so far, rows under way
    // included.
    PlacedNames placedNames;
    // The folders named by what killed runs noted as made (as the file
    // system's bytes), read at the first sweep.
    std::optional<std::vector<QByteArray>> notedFolders;
    // Held while the job may leave items of its own there, so that no sweep
    // of another process takes them for a killed job's: the target folder
    // for the whole job, and the folder of the rows placed now.
    fw::LeftoverFolder heldTarget;
    fw::LeftoverFolder heldRowFolder;
    QString heldRowPath; // the row folder last held, by its path
    // The row folder held lies on a volume that may stop answering (any but
    // this machine's own disks and memory): its rows' calls are made off the
    // window's thread.
    bool rowFolderMayStop = false;
    // The same for the target folder of a copy or a move: a row with it or
    // its source there makes its calls off the window's thread.
    bool targetMayStop = false;
    // Some row folder held so far did: the job's end lets go, off the
    // window's thread, of what it made or held there.
    bool anyRowFolderMayStop = false;
    // The volumes mounted, read once the job first turns to a row folder:
    // which of them may stop answering is told before any call on them.
    std::optional<fw::MountTable> mounts;
    // The last folder volumeMayStop() was asked of, and its answer.
    struct VolumeLook {
        QString path;
        dev_t device = 0;
        bool mayStop = false;
        bool asked = false;
    } lastVolumeLook;
    // What a sweep could not remove, told at the job's end: the first
    // folder, and why.
    QString sweepFolder;
    QString sweepError;
    // The first file a sweep found set aside by an interrupted run and left
    // hidden, since another file holds data under its name: told at the
    // job's end, by its folder, hidden name and own name.
    QString keptFolder;
    QString keptName;
    QString keptOwnName;
};

// The rename job: one cooperative thread that the main window's Rename
// command starts. It walks the rows still to rename, composes each new name,
// places the file, records the row for Undo and shows its progress; every end
// after its set-up passes through the end steps, an error included.
//
// The window creates one instance with itself as host, calls Run() for
// Rename, sets StopRenaming on Escape, refuses drops, row removal, preset
// changes and a second Rename while isRunning(), and on close or quit calls
// requestEnd() and answers any open question (No, or Cancel) before it goes.
class RenameButtonClass {
public:
    RenameButtonClass(JobHost& host, FileOps& ops);

    // Starts a job and returns at once; refused while one runs.
    bool Run();
    bool isRunning() const { return task_.isRunning(); }
    // Whether the job waits for rows placed off the window's thread, on a
    // volume that may stop answering.
    bool waitsForVolume() const { return waitsForVolume_; }
    // Ends the job after the current row, through its end steps, unasked; a
    // random-name search under way is given up with its row untouched.
    void requestEnd() { endRequested_ = true; }
    // Runs from the event loop once a job has ended, whichever way it ended.
    void setEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }

    // Set on Escape: the stop question comes before the next row, or at the
    // next try of a random-name search or of a folder another program holds.
    bool StopRenaming = false;
    // How long a row waits for a folder that another program holds before
    // it fails.
    std::chrono::milliseconds folderWait{3000};

    const RenameJobState& state() const { return state_; }

private:
    // Setting up and ending a job, and the one choice of how rows are placed
    // (renamebuttonclass.cpp).
    fw::Task Event_Run();
    void setUp();
    void cancelFolderDialog();
    void startNumbering();
    void endBlock();
    fw::Task letGoOffThread();
    bool copyOrMove() const;
    bool targetFolderExists() const;
    // How the rows from the current one on are placed, once its folder is
    // held: a time slice of rows that ask nothing, renamed on the window's
    // thread; a batch of them whose calls all go to the rename queue's
    // thread; or one row with its questions, placed here or with its calls
    // on the aside queue's thread.
    enum class RowWay { AtOnce, ByQueue, OneHere, OneAside };
    RowWay wayOf(int32_t row);
    bool rowAsksNothing() const;
    // Whether an earlier row of the job may have placed an item at the
    // row's path, which only a look at the volume tells apart.
    bool mayBeWhereRowsPlaced(int32_t row) const;

    // A row's name, its checks and its record (renamebuttonclass_names.cpp).
    // A row started while rows that ask nothing run, and not yet completed.
    struct WaitingRow {
        enum Kind { Skipped, Failed, Placed };
        Kind kind = Placed;
        int32_t index = 0;
        // The journal's room held for the row (reserveJournal).
        qsizetype journalRoom = 0;
        bool renaming = false;
        QString newName;
        std::optional<PlaceRequest> request;
        FilePlacer::LaterRename later;
        ::Placed placed;
        // Where the queue's thread places a row whose calls all go there.
        std::shared_ptr<::Placed> placedLater;
    };
    using UnderWay = RowsUnderWay<WaitingRow>;
    fw::Task processRow(bool aside);
    fw::Task askToReplace(bool& cancelled);
    fw::Task answerStopRequest();
    SourceName readSourceName(int32_t row);
    std::optional<PlaceRequest> startPlacing(const QString& composed, int32_t row);
    fw::Task searchRandomName(naming::RenameRule rule, SourceName source);
    // A row's new name and placing, made ready on the window's thread; a
    // row that is skipped or fails there is added as such, and none comes back.
    std::optional<WaitingRow> readyRow(int32_t row, UnderWay& underWay);
    bool ownItemGone(const QString& path, UnderWay* underWay);
    // ownItemGone() of a row placed alone, its looks at the volume made off
    // the window's thread where `aside`.
    fw::Task ownItemGone(QString path, bool aside, bool& gone);
    fw::Task ownItemGoneOffThread(QString path, bool& gone);
    bool leadsToPlaced(const QString& path, const QString& placed);
    // Journals a placed row; false for a row that failed. Unless `named`,
    // where the row placed its item counts from now on.
    bool recordPlaced(Placed result, bool named = false);
    // targetThere, where given, says whether the target folder is still
    // there, as looked at off the window's thread.
    bool completeRow(bool placed, std::optional<bool> targetThere = std::nullopt);
    void catchUpWith(int32_t row);
    void skipRow(); // given up, or no name could be composed
    void stepCounters();

    // Placing rows in place (renamebuttonclass_atonce.cpp).
    void renameRowsAtOnce(UnderWay& underWay);
    void startRowAtOnce(int32_t row, UnderWay& underWay);
    void completeRowAtOnce(WaitingRow& row, bool renamed);
    qsizetype reserveJournal(const PlaceRequest& request);
    fw::Task placeInPlace(QString name, bool aside);
    void placeInPlaceDone(bool placed);

    // Placing rows through a queue's thread (renamebuttonclass_queued.cpp).
    void startRowsOffThread(UnderWay& underWay);
    bool nextRowOffThread(int32_t row, UnderWay& underWay);
    void startRowOffThread(int32_t row, UnderWay& underWay);
    fw::Task stopLookOffThread();
    fw::Task carryOutAside(std::function<void()> work);
    fw::Task carryOut(bool aside, std::function<void()> work);
    fw::Task carryOutSteps(fw::Steps& steps, bool aside, bool untilEndAsked,
                           std::function<void()> then = nullptr);
    fw::Task runOffThread(fw::Steps& steps);

    // Copies and moves (renamebuttonclass_copies.cpp).
    struct TargetLook {
        bool usable = false;
        QString folder;
        bool mayStop = false;
    };
    fw::Task takeTargetFolder(bool& taken);
    fw::Task lookAtTarget(QString folder, TargetLook& look);
    fw::Task sweepTarget(bool aside);
    bool copyMayStop(int32_t row);
    fw::Task placeCopy(QString name, bool aside);
    fw::Task finishPlacedRow(bool placed, std::optional<bool> targetThere = std::nullopt);

    // Row folders, their sweep and hold (renamebuttonclass_folders.cpp).
    bool volumeMayStop(const fw::FolderTrail& trail, const QString& path);
    fw::Task takeRowFolder(int32_t row);
    bool inLastSweptFolder(const fw::FolderTrail& trail) const;
    // Whether the folder of a row's item is yet to be swept.
    bool rowFolderUnswept(int32_t row) const;
    fw::Steps sweepRowFolderSteps(int32_t row);
    fw::Steps sweepOpenedSteps(int folder, QString path, fw::Swept& swept);
    // Elsewhere: the folder to turn to, or the one held, lies on a volume
    // that may stop answering, and takeRowFolder() turns to it.
    enum class FolderHold { Held, Wait, Refused, Elsewhere };
    FolderHold holdRowFolder(int32_t row, UnderWay* underWay);
    FolderHold heldNow(fw::LeftoverFolder& folder, const QString& path);
    fw::Task waitForFolder(fw::LeftoverFolder& folder, QString path);
    fw::Task waitForRowFolder();
    bool targetRefused();
    void failRowInHeldFolder();
    fw::Steps recoverNotedSteps(QByteArray folder);
    void noteSwept(const fw::Swept& swept, const QString& folder);

    JobHost& host_;
    FileOps& ops_;
    FilePlacer placer_;
    std::unique_ptr<NameComposer> composer_;
    std::optional<naming::RenameRule> rule_;
    bool drawsNumbers_ = false;
    NamingBlocks blocks_;
    RenameJobState state_;
    std::optional<QString> randomName_;
    // The journal's room held for the rows not yet completed.
    qsizetype journalRoom_ = 0;

    bool ending_ = false;
    bool endRequested_ = false;
    bool waitsForVolume_ = false;
    std::function<void()> ended_;
    fw::Task task_;
    // Carries out the job's calls on a volume that may stop answering but
    // for its rows' renames in place (RowsUnderWay has its own queue): the
    // turn to a row's folder, the random-name search, copies and moves, the
    // job's end. Goes before the job's task, whose frame the work under way
    // may use.
    fw::RenameQueue asideQueue_{2};
};
