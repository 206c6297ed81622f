/*
 * Turns path texts into items and puts their names and paths at the front of two lists the caller
 * owns. receive looks each text up through itemPath, while the mayWaitOnAVolume pair puts the text
 * to the mount table, so a caller can ask it before a look-up that might block.
 */
#include "mainwindow/openeddocuments.h"

#include "files/folderitem.h"
#include "files/mounttable.h"
#include "files/pathlookup.h"

#include <QDir>

namespace OpenedDocuments {

int receive(const QStringList& paths, const QString& workingDirectory, QStringList& DropItemPfad,
            QStringList& DropItemName) {
    int taken = 0;
    for (const QString& given : paths) {
        const std::optional<QString> path = itemPath(given, workingDirectory);
        if (!path)
            continue;
        const fw::FolderItem item(*path);
        if (!item.exists())
            continue;
        // Prepended in pairs, so an index means the same item in both lists; a then b reads b, a.
        DropItemName.prepend(item.name());
        DropItemPfad.prepend(item.path());
        ++taken;
    }
    return taken;
}

bool mayWaitOnAVolume(const QStringList& paths, const QString& workingDirectory) {
    const fw::MountTable mounts;
    for (const QString& given : paths)
        if (mayWaitOnAVolume(mounts, given, workingDirectory))
            return true;
    return false;
}

bool mayWaitOnAVolume(const fw::MountTable& mounts, const QString& path,
                      const QString& workingDirectory) {
    // Joined as text only: "docs/../a" from "/home" is asked as "/home/docs/../a".
    return mounts.mayStopAnswering(
        0, QDir::isAbsolutePath(path) ? path : workingDirectory + QLatin1Char('/') + path);
}

std::optional<QString> itemPath(const QString& given, const QString& workingDirectory) {
    QString item;
    if (!fw::lookUpItem(given, workingDirectory, item))
        return std::nullopt;
    return item;
}

} // namespace OpenedDocuments
