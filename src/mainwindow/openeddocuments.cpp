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
        const fw::FolderItem item(absolutePath(given, workingDirectory));
        if (!QDir::isAbsolutePath(item.path()) || !item.exists())
            continue;
        DropItemName.prepend(item.name());
        DropItemPfad.prepend(item.path());
        ++taken;
    }
    return taken;
}

QString absolutePath(const QString& given, const QString& workingDirectory) {
    return QDir::cleanPath(given.startsWith(u'/') ? given : workingDirectory + u'/' + given);
}

} // namespace OpenedDocuments
