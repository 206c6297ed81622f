#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The files of the main window's list, as two parallel lists: entry i of
// both describes row i of the list. A batch may hold one item twice.
struct FileBatch {
    QStringList DateiNameListeArray; // the name each item had when it joined
    QStringList DateiPfadListeArray; // its absolute path when it joined

    int count() const { return int(DateiNameListeArray.size()); }
    bool isEmpty() const { return DateiNameListeArray.isEmpty(); }
    void clear();
    // New entries go in at index 0 of both lists.
    void insertAtFront(const QString& name, const QString& path);
    // Ascending by name ignoring case; equal names by exact name, then by
    // path, so the order never depends on the order items arrived in. Each
    // path moves with its name.
    void sortByName();
    // Removes the listed rows (any order, duplicates allowed) from both lists
    // in one pass; rows outside the batch are ignored. Returns how many went.
    int removeRows(std::vector<int> rows);
};
