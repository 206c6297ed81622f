#pragma once

#include "files/foldertable.h"
#include "files/openfolders.h"
#include "framework/core/namestore.h"
#include "framework/core/pagearray.h"
#include "framework/core/steps.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <vector>

// The files of the main window's list: entry i describes row i of the list.
// A batch may hold one item twice. A batch of a million files is held
// compactly: each folder once, each name once in a shared store (one byte a
// letter where the name allows it), and per row only where those lie. A
// row's path is built when asked for.
class FileBatch {
public:
    int count() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    void clear();
    // Adds an entry at the end. Entries are always sorted before anyone sees
    // them, and the sort's order is total, so where an entry goes in does
    // not matter. listedInode is the item's inode number as its folder's
    // listing gave it, where the walk vouched for it (see FolderWalk::Take);
    // 0 where unknown.
    void add(const QString& name, const QString& path, bool isFolder,
             const fw::FolderTrail& folder = {}, ino_t listedInode = 0);
    // The same for an item a folder walk listed: its name as the file
    // system's bytes, in the folder of that path, which the walk read and
    // reached as folder says.
    void addListed(const QString& folderPath, QByteArrayView name, bool isFolder,
                   const fw::FolderTrail& folder, ino_t listedInode = 0);
    // Makes room for that many more entries, and at least as much again as
    // there is, so that adding them one by one seldom grows the batch.
    void reserveMore(qsizetype more);

    // Entry i's name as it was when it joined, and its absolute path then.
    QString DateiNameListeArray(int i) const;
    QString DateiPfadListeArray(int i) const;
    // Every entry's, in row order.
    QStringList DateiNameListeArray() const;
    QStringList DateiPfadListeArray() const;
    // Whether entry i was a folder (an ".app" bundle included) when it
    // joined: the row's picture. Kept so a rebuild of 100,000 rows need not
    // ask the file system 100,000 times.
    bool isFolder(int i) const { return rows_[i].isFolder; }
    // The folder entry i lay in when it joined, and how the intake reached it
    // from the folder it was given, level by level; unknown where it did not
    // look. The job acts on an item only while it still lies in that folder,
    // reached the same way.
    const fw::FolderTrail& folderOf(int i) const { return folders_.trail(rows_[i].folder); }
    // Entry i's inode number as its folder's listing gave it; 0 when
    // unknown.
    ino_t listedInode(int i) const { return rows_[i].inode; }

    // Ascending by name ignoring case; equal names by exact name, then by
    // path, so the order never depends on the order items arrived in.
    void sortByName();
    // The same sort in steps of a bounded amount of work, for a caller that
    // gives way to the event loop between them. Nobody may change the batch
    // until the steps are done.
    fw::Steps sortSteps();
    // Removes the listed rows (any order, duplicates allowed) in one pass;
    // rows outside the batch are ignored. Returns how many went.
    int removeRows(std::vector<int> rows);

private:
    struct Row {
        ino_t inode = 0;
        fw::NameStore::Ref name;
        quint32 folder = 0;
        bool isFolder = false;
        // The folder's path is the item's own path, which is not its folder's
        // path and its name joined (a name the path does not end in).
        bool wholePath = false;
    };

    void append(const Row& row, std::optional<fw::NameStore::Ref> name);
    QStringList everyRow(QString (FileBatch::*text)(int) const) const;
    QString pathOf(const Row& row) const;
    // Name and path compared as the sort's last resort.
    bool beforeByNameAndPath(const Row& a, const Row& b) const;

    fw::PageArray<Row> rows_;
    fw::NameStore names_;
    fw::FolderTable folders_;
};
