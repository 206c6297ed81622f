#pragma once

#include "files/leftovers.h"
#include "renamejob/fileops.h"
#include "renamejob/madeitems.h"
#include "renamejob/notedleftovers.h"
#include "renamejob/undojournal.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One row's placing: where the file is, where it goes, under which name.
struct PlaceRequest {
    Placement placement = Placement::InPlace;
    QString sourcePath;
    // The folder the source lay in when it joined the batch, and how the
    // intake reached it; unknown when the intake did not look. The file is
    // placed only while it still lies in that folder, reached that way.
    fw::FolderTrail sourceFolder;
    // The folder a copy or a moved file goes into; ignored in place.
    QString targetFolder;
    // A name already checked by checkedFileName().
    QString newName;
    // The job's date for the placed item; no time (fw::NoFileTime) leaves
    // dates alone.
    timespec jobDate = fw::NoFileTime;
    // The source's inode number as the listing of sourceFolder gave it,
    // vouched for by the walk that read it (sourceFolder's listedNs is then
    // known); 0 when unknown.
    ino_t listedInode = 0;
};

// What already carries the new name where the file is going.
struct Conflict {
    enum Kind { None, SourceItself, Replaceable, NotReplaceable };
    Kind kind = None;
    FileIdentity existing;
    fw::Result error;
};

struct Placed {
    // Its dateNotSet tells a row that failed because the item would not
    // take the job's date.
    fw::Result result;
    UndoRow record; // valid when result is ok
};

struct Reverted {
    bool done = false;
    // Why the row was not reverted, or what went wrong after it was (its old
    // date could not be given back).
    fw::Result result;
};

// Puts files under their new names and takes them back, so that no file is
// ever overwritten unasked, a folder is never deleted to make room, and a
// failed step leaves every file where it was:
// - names change with renames that never replace;
// - a copy, and a move to another file system, takes its name only once it is
//   complete and flushed (a file is built unnamed in the target folder, else
//   under a hidden temporary name there), and only then is the moved source
//   removed;
// - an agreed replace swaps the new file in atomically and removes the old one
//   afterwards.
class FilePlacer {
public:
    explicit FilePlacer(FileOps& ops) : ops_(ops) {}

    static QString destinationOf(const PlaceRequest& request);
    // The item at the destination, if any. The source itself (as a case-only
    // change on a case-blind file system finds it) is no conflict.
    Conflict conflictAt(const PlaceRequest& request);
    // Places the file. `approved` is the conflict the user agreed to replace;
    // without it a taken name fails the row.
    Placed place(const PlaceRequest& request, const Conflict* approved = nullptr);
    // Takes a placed item back: renames it to its old name (moving it back to
    // its old folder), or removes the copy. Only the very item the job left
    // is touched, and nothing is ever overwritten; of a copied folder only
    // what the copy made goes, and anything else found inside stays, with
    // its folders, and fails the row. Given the look that found the item
    // still the one the job left (startRevert()), it takes no other.
    Reverted revert(const UndoRow& row, const std::optional<FileIdentity>& lookedAt = {});
    // The same two in steps, a copy going a few megabytes a step, for a
    // caller that gives way to the event loop between them; the outcome is
    // there once the steps are done. The approved conflict must live as long.
    fw::Steps placeSteps(PlaceRequest request, const Conflict* approved, Placed& placed);
    fw::Steps revertSteps(UndoRow row, Reverted& reverted,
                          std::optional<FileIdentity> lookedAt = {});

    // A row renamed in place in two halves, for a caller that has the rename
    // itself carried out by another thread meanwhile (fw::RenameQueue):
    // startInPlace() does all that comes before it; when it answers
    // RenameLater, `from` and `to` are the two items to rename, `later` what
    // the row needs afterwards, and finishInPlace() is given whether that
    // rename was done. A rename that failed is then tried again, and dealt
    // with, as place() deals with it. Done answers a row that is over
    // already (`placed` says how), and Place a row that only place() can
    // place.
    struct LaterRename {
        FileIdentity source;
        UndoRow record;
    };
    enum class InPlaceStart { Done, RenameLater, Place };
    InPlaceStart startInPlace(const PlaceRequest& request, fw::ItemAt& from, fw::ItemAt& to,
                              LaterRename& later, Placed& placed);
    void finishInPlace(const PlaceRequest& request, LaterRename later, bool renamed,
                       Placed& placed);
    // Undo of a row in the same two halves, for a row revertsInHalves()
    // takes; Place answers a row that only revert() can revert, given
    // lookedAt where startRevert() has looked at the row's item already.
    static bool revertsInHalves(const UndoRow& row);
    InPlaceStart startRevert(const UndoRow& row, fw::ItemAt& from, fw::ItemAt& to,
                             Reverted& reverted, std::optional<FileIdentity>& lookedAt);
    void finishRevert(const UndoRow& row, bool renamed, Reverted& reverted);

    // Hidden temporary items that could not be removed when their row ended;
    // the job's end tries again, and touches nothing else.
    struct Leftover {
        QString path;
        // Unknown only for a hidden name of our own making.
        std::optional<FileIdentity> identity;
        // For a copied folder: what may go of it.
        std::shared_ptr<const MadeItems> made;
    };
    void removeLeftovers();
    // Which folders another program held is kept for one job (or one
    // Undo): the program may have let its folder go by the next.
    void forgetHeldFolders() { heldFolders_.forget(); }
    // The folders this run found held by another program: the placer's own
    // steps that must hold a folder ask it, and so does the job for the
    // folders it holds itself, so that the run waits for each of them once.
    fw::BusyFolders& heldFolders() { return heldFolders_; }
    // How long a step that must hold a folder waits for one that another
    // program holds, the first time this run meets it.
    std::chrono::milliseconds folderWait = fw::BriefFolderWait;

private:
    bool startRecord(const PlaceRequest& request, FileIdentity& source, UndoRow& record,
                     Placed& placed);
    void placeInPlace(const PlaceRequest& request, Placed& placed);
    fw::Result outsideItself(const PlaceRequest& request, const FileIdentity& source);
    void placeByRename(const PlaceRequest& request, const FileIdentity& source, UndoRow record,
                       Placed& placed, bool& acrossDevices);
    fw::Steps replaceByRenameSteps(const PlaceRequest& request, const FileIdentity& source,
                                   const Conflict& approved, UndoRow record, Placed& placed,
                                   bool& acrossDevices);
    bool stampForRename(const PlaceRequest& request, Placed& placed);
    void finishRename(const PlaceRequest& request, const FileIdentity& source, UndoRow record,
                      const fw::Result& r, Placed& placed, bool& acrossDevices);
    // Work in steps keeps its own copies of what it is given: it runs after
    // the call that started it has returned.
    FileIdentity identityAfter(const QString& path, const FileIdentity& before);
    fw::Steps placeByCopySteps(PlaceRequest request, QString dest, FileIdentity src,
                               const Conflict* approved, UndoRow record, Placed& placed);
    fw::Result holdSourceFolder(const PlaceRequest& request, fw::FolderId& seen);
    static bool identityFromListing(const PlaceRequest& request, FileIdentity& out);
    // id is the item at from as the row found it; idIsFresh where that look
    // was taken just now (not a listing's, nor the journal's).
    fw::Result renameWithinFolder(const QString& from, const QString& to, const FileIdentity& id,
                                  bool idIsFresh);
    bool takesAsOne(const QString& from, const QString& to);
    fw::Result renameNeverReplacing(const QString& from, const QString& to,
                                    const FileIdentity* lookedAt = nullptr);
    fw::Steps removeCopiedSteps(QString path, FileIdentity copied, fw::Result& result);
    fw::Steps moveOverApprovedSteps(QString from, QString dest, Conflict approved,
                                    fw::Result& result);
    fw::Result swapIn(const QString& from, const QString& dest, const Conflict& approved,
                      bool& swapped);
    fw::Steps copyToFreeNameSteps(QString from, FileIdentity source, QString to, timespec date,
                                  FileIdentity& made, std::shared_ptr<const MadeItems>& madeItems,
                                  fw::Result& result);
    fw::Result renameToSetAside(QString& built, const QString& dest, noted::SetAside& note);
    fw::Result undoSwap(const QString& built, const QString& dest);
    fw::Result putBack(const QString& aside, const QString& dest, const FileIdentity& copy,
                       std::shared_ptr<const MadeItems> copyItems);
    fw::Result failedPuttingBack(const fw::Result& failure, const QString& aside,
                                 const QString& dest, const FileIdentity& copy,
                                 std::shared_ptr<const MadeItems> copyItems);
    fw::Steps copyTreeSteps(QString from, QString to, std::shared_ptr<MadeItems> made,
                            fw::Result& result);
    fw::Result removeMade(const QString& path, const FileIdentity& top,
                          std::shared_ptr<const MadeItems> made);
    fw::Steps removeMadeSteps(QString path, FileIdentity top, std::shared_ptr<const MadeItems> made,
                              fw::Result& result);
    fw::Steps buildHiddenCopySteps(QString source, QString folder, QString& built,
                                   std::shared_ptr<MadeItems>& made, noted::PartMade& note,
                                   fw::Result& result);
    fw::Result removeOwned(const QString& path, std::optional<FileIdentity> known,
                           std::shared_ptr<const MadeItems> made = nullptr);
    fw::Steps removeOwnedSteps(QString path, std::optional<FileIdentity> known,
                               std::shared_ptr<const MadeItems> made, fw::Result& result);
    fw::Steps moveBackAcrossDevicesSteps(UndoRow row, Reverted& reverted);
    bool stillTheJobsItem(const UndoRow& row, FileIdentity& now, Reverted& reverted,
                          const std::optional<FileIdentity>& lookedAt = {});
    fw::Result renameBack(const UndoRow& row, const FileIdentity* now);
    fw::Result restoreDate(const UndoRow& row, const QString& path);
    bool stillThere(const QString& path, const FileIdentity& id);

    static bool needsPlaceholder(const FileIdentity& item);

    FileOps& ops_;
    std::vector<Leftover> leftovers_;
    fw::BusyFolders heldFolders_;
};
