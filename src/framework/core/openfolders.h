#pragma once

#include "framework/core/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <vector>

namespace fw {

// An item named relative to a folder: an open folder's descriptor and the
// item's own name, or AT_FDCWD and its whole path; names as the file
// system's bytes.
struct ItemAt {
    int folder;
    QByteArray name;
};

// Folders opened once and kept open while a piece of work (a rename job)
// runs over many items in a few folders: each item is named relative to its
// folder, and the path to the folder is looked up once, not at every call. A
// kept folder is the one that was at its path when it was first used: should
// it be moved or replaced meanwhile, its items are still looked for in it.
// While nothing is kept, every item is named by its whole path.
class OpenFolders {
public:
    OpenFolders() = default;
    ~OpenFolders();
    OpenFolders(const OpenFolders&) = delete;
    OpenFolders& operator=(const OpenFolders&) = delete;

    // Starts or ends keeping folders open; ending closes every one.
    void keep(bool keeping);
    // Where the item of that absolute path lies; nothing when its folder
    // cannot be opened (errno says why). The folder stays open at least until
    // seven other folders have been used since, so an operation on two or
    // three items never loses one of its folders.
    std::optional<ItemAt> at(const QString& path);

private:
    struct Folder {
        QString path;
        int fd;
    };
    void closeAll();

    std::vector<Folder> folders_; // the most recently used first
    bool keeping_ = false;
};

// What FolderItem does to an item, done to one named relative to a folder.
// The paths name the items in errors.
Result renameNoReplaceAt(const ItemAt& from, const ItemAt& to, const QString& fromPath,
                         const QString& toPath);
QDateTime creationDateAt(const ItemAt& item);
QDateTime modificationDateAt(const ItemAt& item);
// The same two dates from what statx said of an item (asked for
// STATX_BTIME, STATX_CTIME and STATX_MTIME).
QDateTime creationDateOf(const struct ::statx& stx);
QDateTime modificationDateOf(const struct ::statx& stx);
Result setModificationDateAt(const ItemAt& item, const QDateTime& when, const QString& path);

} // namespace fw
