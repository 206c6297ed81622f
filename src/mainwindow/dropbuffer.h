#pragma once

#include <QString>
#include <QStringList>

// The items of the latest drop on the main window, or of the latest
// documents opened on the application, on their way into the FileBatch: two
// parallel lists, entry i of both describing the same item.
struct DropBuffer {
    QStringList DragAndDropPfadArray; // absolute paths
    QStringList DragAndDropNameArray; // names

    int count() const { return int(DragAndDropPfadArray.size()); }
    void clear();
    // Every item goes in at index 0 of both lists.
    void insertAtFront(const QString& path, const QString& name);
    // A drop on the window, its paths in drag order: the buffer is emptied
    // and ends with the last dragged item first. A path that names no item
    // (empty or not absolute) is skipped; nothing else is filtered.
    void collectDrop(const QStringList& draggedPaths);
    // Documents opened on the application, whose lists hold them newest
    // first: the buffer is emptied and ends in the order they arrived, and
    // the application's lists are emptied.
    void takeDocuments(QStringList& DropItemPfad, QStringList& DropItemName);
};
