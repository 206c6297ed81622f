#include "mainwindow/openeddocuments.h"

#include "framework/core/folderitem.h"

#include <QDir>

namespace OpenedDocuments {

int receive(const QStringList& paths, const QString& workingDirectory, QStringList& DropItemPfad,
            QStringList& DropItemName) {
    int taken = 0;
    for (const QString& given : paths) {
        if (given.isEmpty())
            continue;
        const QString absolute =
            QDir::isAbsolutePath(given) ? given : QDir(workingDirectory).absoluteFilePath(given);
        const fw::FolderItem item(QDir::cleanPath(absolute));
        if (!QDir::isAbsolutePath(item.path()) || !item.exists())
            continue;
        DropItemName.prepend(item.name());
        DropItemPfad.prepend(item.path());
        ++taken;
    }
    return taken;
}

} // namespace OpenedDocuments
