/*
 * Fills two parallel lists from a drop or from opened documents. Path and name go in together at
 * the front, which keeps their indexes matched and reverses the order of the source.
 */
#include "mainwindow/dropbuffer.h"

#include "files/folderitem.h"

#include <QDir>

void DropBuffer::clear() {
    DragAndDropPfadArray.clear();
    DragAndDropNameArray.clear();
}

void DropBuffer::insertAtFront(const QString& path, const QString& name) {
    DragAndDropPfadArray.prepend(path);
    DragAndDropNameArray.prepend(name);
}

void DropBuffer::collectDrop(const QStringList& draggedPaths) {
    clear();
    for (const QString& path : draggedPaths) {
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            continue;
        const fw::FolderItem item(path);
        insertAtFront(item.path(), item.name());
    }
}

void DropBuffer::takeDocuments(QStringList& DropItemPfad, QStringList& DropItemName) {
    DragAndDropNameArray.clear();
    DragAndDropPfadArray.clear();
    // Only complete pairs are taken: with three paths and two names, the third path is dropped
    // when the lists are cleared below.
    const qsizetype n = std::min(DropItemPfad.size(), DropItemName.size());
    for (qsizetype i = 0; i < n; ++i) {
        DragAndDropPfadArray.prepend(DropItemPfad[i]);
        DragAndDropNameArray.prepend(DropItemName[i]);
    }
    DropItemPfad.clear();
    DropItemName.clear();
}
