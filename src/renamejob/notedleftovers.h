#pragma once

#include "renamejob/fileops.h"

#include "files/leftovernotes.h"
#include "files/result.h"

#include <QString>

// The placer's side of fw::noteSetAside() and fw::notePartMade(): what a
// kill would leave where it does harm, or where nothing else would find it,
// is noted before it is made, by path.
namespace noted {

// The failure of a row whose leftover at path could not be noted (error,
// or errno where that is 0).
fw::Result notNoted(const QString& path, int error = 0);

// A note of a hidden name of ours, kept while anything may have that name:
// dropped once its item has left it, forgotten at the latest when the note
// goes, once nothing has the name any more.
class Note {
public:
    explicit Note(FileOps& ops) : ops_(ops) {}
    ~Note() { forgetOnceGone(); }
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;

    // The item has left the name, or never came to have it.
    void drop();
    void forgetOnceGone();

protected:
    FileOps& ops_;
    QString path_;
    fw::NoteId note_ = 0;
};

// The note of a user's item about to be set aside under a hidden name of
// ours (it goes back, onward, or is removed as agreed).
class SetAside : public Note {
public:
    using Note::Note;
    // Notes that the item at ownPath is about to be set aside as aside;
    // a failure when it cannot be noted, and then it must not be.
    fw::Result take(const QString& aside, const QString& ownPath);
};

// The note of a copy about to be built under a hidden name of ours.
class PartMade : public Note {
public:
    using Note::Note;
    // Notes that a copy is about to be built at path; a failure when it
    // cannot be noted where a sweep would not find it either, and then it
    // must not be built.
    fw::Result take(const QString& path);
};

// The note of a user's file about to be moved to another volume: taken
// before its copy is made, and forgotten once the row is over, however it
// ended. Only a kill, or an end that cannot wait for a volume, between the
// copy and the removal of the source leaves it, for the next start to
// finish the move.
class Move {
public:
    explicit Move(FileOps& ops) : ops_(ops) {}
    ~Move() { fw::forgetNote(note_); }
    Move(const Move&) = delete;
    Move& operator=(const Move&) = delete;

    // Notes the move of the file at sourcePath, as source was found, to
    // copyPath. Where that cannot be noted the move goes on all
    // the same: a kill then leaves the file under both names, and nothing is
    // lost.
    void take(const QString& sourcePath, const FileIdentity& source, const QString& copyPath);

private:
    FileOps& ops_;
    fw::NoteId note_ = 0;
};

} // namespace noted
