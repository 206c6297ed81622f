#pragma once

#include "framework/core/openfolders.h"
#include "framework/core/steps.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>
#include <vector>

// The files of the main window's list, as parallel lists: entry i of each
// describes row i of the list. A batch may hold one item twice.
struct FileBatch {
    QStringList DateiNameListeArray; // the name each item had when it joined
    QStringList DateiPfadListeArray; // its absolute path when it joined
    // Whether each item was a folder (an ".app" bundle included) when it
    // joined: the row's picture. Kept so a rebuild of 100,000 rows need not
    // ask the file system 100,000 times.
    QList<bool> IsFolderArray;
    // The folder each item lay in when it joined, and how the intake reached
    // it from the folder it was given, level by level (unknown where it did
    // not look): the job acts on an item only while it still lies in that
    // folder, reached the same way.
    QList<fw::FolderTrail> FolderIdArray;
    // Each item's inode number as its folder's listing gave it, where the
    // walk vouched for it (see FolderWalk::Take); 0 where unknown.
    QList<ino_t> ListedInodeArray;

    int count() const { return int(DateiNameListeArray.size()); }
    bool isEmpty() const { return DateiNameListeArray.isEmpty(); }
    void clear();
    // Adds an entry at the end of every list. Entries are always sorted
    // before anyone sees them, and the sort's order is total, so where an
    // entry goes in does not matter.
    void add(const QString& name, const QString& path, bool isFolder,
             const fw::FolderTrail& folder = {}, ino_t listedInode = 0);
    // Makes room for that many more entries, and at least as much again as
    // there is, so that adding them one by one never moves the lists.
    void reserveMore(qsizetype more);
    // Entry i's picture. Should code elsewhere have changed the name and
    // path lists alone, the file system is asked instead.
    bool isFolder(int i) const;
    // Entry i's folder as the intake saw and reached it; unknown when it did
    // not look, or when code elsewhere has changed the name and path lists
    // alone.
    fw::FolderTrail folderOf(int i) const;
    // Entry i's inode number as its folder's listing gave it; 0 when
    // unknown, or when code elsewhere has changed the name and path lists
    // alone.
    ino_t listedInode(int i) const;
    // Ascending by name ignoring case; equal names by exact name, then by
    // path, so the order never depends on the order items arrived in. Each
    // path moves with its name.
    void sortByName();
    // The same sort in steps of a bounded amount of work, for a caller that
    // gives way to the event loop between them. Nobody may change the batch
    // until the steps are done.
    fw::Steps sortSteps();
    // Removes the listed rows (any order, duplicates allowed) from every list
    // in one pass; rows outside the batch are ignored. Returns how many went.
    int removeRows(std::vector<int> rows);
};
