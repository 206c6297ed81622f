#pragma once

#include "framework/core/openfolders.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

namespace fw {

// The folders a long list of items lies in, each held once with the way it
// was reached, and numbered in the order they came: rows of items keep a
// folder's number instead of a path of their own.
class FolderTable {
public:
    struct Folder {
        QString path;
        FolderTrail trail;
    };

    // The number of the folder of that path reached by that very trail,
    // level by level, not merely one leading to the same folder: a row gives
    // back exactly what it was given. A folder met for the first time is
    // added. Items come folder by folder, so the folder found last is
    // looked at first.
    quint32 indexOf(QStringView path, const FolderTrail& trail);
    // The same; a new folder keeps a copy of path that shares its text.
    quint32 indexOf(const QString& path, const FolderTrail& trail);

    const Folder& operator[](quint32 index) const { return folders_[index]; }
    qsizetype size() const { return qsizetype(folders_.size()); }
    void clear();

private:
    template <class Key> quint32 find(QStringView path, const FolderTrail& trail, Key key);

    std::vector<Folder> folders_;
    // The folder found or added last.
    quint32 last_ = 0;
    // The last folder added for each path.
    QHash<QString, quint32> lookup_;
};

} // namespace fw
