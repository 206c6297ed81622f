#pragma once

#include "framework/core/steps.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace fw {

// What an item was like when it was made, for a later look to tell it still
// as it was.
struct MadeState {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 links = 0;
    // When it was made, where its volume keeps that; 0 where it does not.
    qint64 bornNs = 0;
};

// What tells a placeholder of ours from anything else under its name (see
// isOurPlaceholder()).
struct PlaceholderMark {
    // The file clock as the placeholder was noted, before it was made.
    qint64 notedNs = 0;
    bool folder = false;
    // As it was made, where that is known.
    bool made = false;
    MadeState state;
    // Its volume's numbers say nothing of an item (see VolumeKind).
    bool numbersMadeUp = false;
    // The call that makes it may have been carried out long after the note:
    // the end watch ended its process while a call was still out, and a
    // volume carries out a call it has taken once it answers again.
    bool madeLate = false;
};

// Notes each running process keeps, in a file of its own in the preferences
// folder, of the items it is about to make that a kill it cannot catch
// (kill -9, a crash) would leave where they do harm:
// - an empty placeholder under a user's new name, made where a volume cannot
//   rename without replacing (see renameNeverReplacingAt());
// - a user's item set aside under a hidden name of ours, by a change of
//   letter case alone or by a replace;
// - a second name of a user's item, where a volume renames by a hard link
//   and the removal of the old name (see renameNoReplaceAt());
// - a user's file moved to another volume, whose copy is made and whose
//   source goes only once the copy is whole: a kill between the two would
//   leave the file under both names;
// - a copy built under a hidden name of ours (leftoverName()), which a
//   sweep cannot take where the volume's locks may not reach every process
//   that uses it (a network volume): its name carries this process's
//   number, and whatever has that name once the process is gone is the
//   copy cut short.
// Each is noted before it is made, and forgotten once it is gone again. The
// process holds a lock on its file for as long as it lives, so that another
// one can tell for sure that it is gone, from whichever PID namespace.
//
// A note's number, or 0 when the note could not be written (errno says
// why): the item must then not be made. Folders are whole paths, names an
// item's name in that folder, both as the file system's bytes.
using NoteId = quint64;
// A placeholder about to be made; fills in what the mark holds from now
// (the time of the note and the kind). `folderFd`, where the caller holds
// the folder open, tells whether it is a mount's root without a walk of its
// path, which a network volume's daemon may have to answer.
NoteId notePlaceholder(QByteArrayView folder, QByteArrayView name, bool asFolder,
                       PlaceholderMark& mark, int folderFd = -1);
// The placeholder, once made, as it was made. False (errno says why) where
// that could not be noted: the placeholder must then go again.
bool notePlaceholderMade(NoteId note, const MadeState& made);
NoteId noteSetAside(QByteArrayView folder, QByteArrayView name, QByteArrayView ownName);
// A copy about to be built under the hidden name of ours `name`, made by
// leftoverName(Leftover::PartMade).
NoteId notePartMade(QByteArrayView folder, QByteArrayView name);
// A hard link about to be made under the name linkName in folder, to the
// item at the whole path `path`, whose name goes once the link stands; the
// descriptors, where held, of the two folders, as for a placeholder.
NoteId noteLink(QByteArrayView folder, QByteArrayView linkName, QByteArrayView path,
                int folderFd = -1, int pathFolderFd = -1);
// A move of the file at the whole path sourcePath, whose size and
// modification time were as source says, about to be copied to the name
// copyName in folder and then removed. Noted before the copy is made.
NoteId noteMove(QByteArrayView folder, QByteArrayView copyName, QByteArrayView sourcePath,
                const MadeState& source);
// The noted item is gone again: renamed over, removed or put back. 0 is no
// note. The file says so once the next note is taken, or once
// writeForgottenNotes() is called, as a job does at its end.
void forgetNote(NoteId note);
void writeForgottenNotes();
// Ends this process's notes as exit() does, for an end that skips exit()'s
// own steps (one that ends as a signal ends a process): the file goes where
// it holds no note, and no note is taken after it.
void endNotes();

// What recoverNotedLeftovers() did.
struct Recovered {
    int removed = 0;  // placeholders
    int putBack = 0;  // set-aside items under their own names again
    int kept = 0;     // set-aside items whose own name is taken
    int unlinked = 0; // second names that a rename by link left
    int partMade = 0; // copies cut short, removed with all they held
    int moved = 0;    // moves finished: sources gone once their copy was whole
};

class ItemOps;

// Puts right what the notes of processes that are gone name, in every
// folder or, given one, in that folder only: a placeholder still empty and
// unchanged is removed, a set-aside item goes back under its own name where
// that is free or held by an empty item only (fw::putBackAt()), a second
// name that a rename by link left goes while both names are the one item,
// a copy cut short under its hidden name goes with all it holds, a move
// whose copy is whole and whose source is unchanged is finished (the source
// goes) and one whose copy holds only the source's first bytes is undone
// (the copy goes), and nothing else is ever touched. Where the end watch
// ended the process while a call that makes an item may have been out
// (EndWatch), a placeholder is its own however long after its note the
// volume made it, never one made before the note. A note whose
// folder cannot be reached now (a card taken out) is kept for a later
// start, and so is any note whose item cannot be looked at now: a note goes
// only once its item is known to be gone or put right. Every call on a
// volume goes through ops (the system's own without it).
Recovered recoverNotedLeftovers(const QByteArray* folder = nullptr);
Recovered recoverNotedLeftovers(ItemOps& ops, const QByteArray* folder = nullptr);
// The same in steps of a bounded amount of work, for a caller that gives
// way to the event loop between them: a file of gigabytes whose two names
// must be compared byte by byte holds neither the window nor a signal to
// end up. Ended before its last step, it leaves every note that it has not
// seen through for a later start or job, which finds done what it did.
Steps recoverNotedLeftoverSteps(ItemOps& ops, std::optional<QByteArray> folder, Recovered& done);
// The folders that notes of processes that are gone name, for a caller that
// recovers folder by folder.
std::vector<QByteArray> foldersWithNotedLeftovers();

} // namespace fw
