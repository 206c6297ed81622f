#include "mainwindow/folderwalk.h"

#include "framework/core/filenames.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace FolderWalk {

namespace {

enum class Kind { Directory, Other };

struct Entry {
    QString name;
    Kind kind;
};

using FolderId = std::pair<dev_t, ino_t>;

QString joined(const QString& folder, const QString& name) {
    if (folder == QStringLiteral("/"))
        return folder + name;
    QString path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append(u'/').append(name);
    return path;
}

bool isDotName(const QString& name) {
    return name.startsWith(u'.');
}

// Reads one folder's entries with their kind as the folder itself records
// it; a link is never looked through. Also gives the folder's identity, so
// a walk can tell a folder it has already been in.
fw::Result readFolder(const QString& path, std::vector<Entry>& entries, FolderId& id) {
    entries.clear();
    // O_NOFOLLOW: a folder swapped for a link since it was listed is refused,
    // not entered.
    const int fd = ::open(fw::encodeFileName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fw::Result::fromErrno(errno, path);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int code = errno;
        ::close(fd);
        return fw::Result::fromErrno(code, path);
    }
    struct stat self;
    if (::fstat(::dirfd(dir), &self) != 0) {
        const int code = errno;
        ::closedir(dir);
        return fw::Result::fromErrno(code, path);
    }
    id = {self.st_dev, self.st_ino};
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        bool directory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            directory =
                ::fstatat(::dirfd(dir), n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({fw::decodeFileName(n), directory ? Kind::Directory : Kind::Other});
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0)
        return fw::Result::fromErrno(readError, path);
    return fw::Result::success();
}

bool isBundle(const QString& name) {
    return name.endsWith(QStringLiteral(".app"));
}

} // namespace

bool visibleEntries(const fw::FolderItem& folder, const Take& take) {
    std::vector<Entry> entries;
    FolderId id;
    if (!folder.isDirectory() || !readFolder(folder.path(), entries, id))
        return false;
    for (const Entry& entry : entries)
        if (!isDotName(entry.name))
            take(entry.name, joined(folder.path(), entry.name), entry.kind == Kind::Directory);
    return true;
}

bool SubfolderLoop(const fw::FolderItem& folder, const Take& take) {
    if (!folder.isDirectory())
        return true;
    bool allRead = true;
    std::set<FolderId> visited;
    std::vector<QString> pending{folder.path()};
    std::vector<Entry> entries;
    while (!pending.empty()) {
        const QString path = std::move(pending.back());
        pending.pop_back();
        FolderId id;
        if (!readFolder(path, entries, id)) {
            allRead = false;
            continue;
        }
        if (!visited.insert(id).second)
            continue;
        for (const Entry& entry : entries) {
            if (entry.kind == Kind::Directory && !isBundle(entry.name))
                pending.push_back(joined(path, entry.name));
            else if (!isDotName(entry.name))
                take(entry.name, joined(path, entry.name), entry.kind == Kind::Directory);
        }
    }
    return allRead;
}

fw::Result SubfolderDeleteLoop(const fw::FolderItem& folder) {
    if (!folder.isDirectory())
        return fw::Result::success();
    fw::Result first = fw::Result::success();
    const auto note = [&first](const fw::Result& result) {
        if (first && !result)
            first = result;
    };
    // A folder is emptied when first met and removed when met again on the
    // way back, after everything inside it.
    struct Step {
        QString path;
        bool emptied;
    };
    std::set<FolderId> visited;
    std::vector<Step> steps{{folder.path(), false}};
    std::vector<Entry> entries;
    while (!steps.empty()) {
        Step step = std::move(steps.back());
        steps.pop_back();
        if (step.emptied) {
            if (::rmdir(fw::encodeFileName(step.path).constData()) != 0)
                note(fw::Result::fromErrno(errno, step.path));
            continue;
        }
        FolderId id;
        const fw::Result read = readFolder(step.path, entries, id);
        if (!read || !visited.insert(id).second) {
            note(read ? fw::Result::failure(ELOOP, step.path + QStringLiteral(": met twice"))
                      : read);
            if (step.path != folder.path())
                steps.push_back({step.path, true});
            continue;
        }
        if (step.path != folder.path())
            steps.push_back({step.path, true});
        for (const Entry& entry : entries) {
            const QString path = joined(step.path, entry.name);
            if (entry.kind == Kind::Directory)
                steps.push_back({path, false});
            else if (::unlink(fw::encodeFileName(path).constData()) != 0)
                note(fw::Result::fromErrno(errno, path));
        }
    }
    return first;
}

} // namespace FolderWalk
