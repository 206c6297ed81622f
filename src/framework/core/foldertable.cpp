/*
 * Gives out folder numbers, which are positions in folders_ and hold until clear(). Both indexOf()
 * overloads end in find(), which tries the folder used last, then the one lookup_ has for the
 * path, and otherwise appends a new one. A match needs equal paths and equal trails, and cheap
 * identity tests spare most of the comparing when a walk passes the same text and trail again.
 */
#include "framework/core/foldertable.h"

namespace fw {

namespace {

bool sameLevels(const FolderTrail& a, const FolderTrail& b) {
    if (a.levels() != b.levels())
        return false;
    // Copies of one trail share their levels.
    if (a.levels() == 0 || &a.level(0) == &b.level(0))
        return true;
    for (qsizetype i = 0; i < a.levels(); ++i) {
        const FolderId& x = a.level(i);
        const FolderId& y = b.level(i);
        if (x.device != y.device || x.inode != y.inode || x.birthNs != y.birthNs ||
            x.listedNs != y.listedNs)
            return false;
    }
    return true;
}

bool samePath(const QString& held, QStringView path) {
    // The very text the folder was added with, as a walk hands it on.
    return (held.constData() == path.data() && held.size() == path.size()) || held == path;
}

} // namespace

quint32 FolderTable::indexOf(QStringView path, const FolderTrail& trail) {
    return find(path, trail, [path] { return path.toString(); });
}

quint32 FolderTable::indexOf(const QString& path, const FolderTrail& trail) {
    return find(path, trail, [&path] { return path; });
}

template <class Key>
quint32 FolderTable::find(QStringView path, const FolderTrail& trail, Key makeKey) {
    const auto same = [&](const Folder& f) {
        return samePath(f.path, path) && sameLevels(f.trail, trail);
    };
    if (last_ < folders_.size() && same(folders_[last_]))
        return last_;
    // The key is made only once the last folder has failed to match, so a run of items from one
    // folder given as a view allocates no string.
    const QString key = makeKey();
    const auto found = lookup_.constFind(key);
    if (found != lookup_.cend() && same(folders_[*found]))
        return last_ = *found;
    folders_.push_back({key, trail});
    const quint32 index = quint32(folders_.size() - 1);
    // Replaces the path's earlier entry when its trail differed; that folder stays in folders_
    // under its old number.
    lookup_.insert(key, index);
    return last_ = index;
}

void FolderTable::clear() {
    folders_.clear();
    lookup_.clear();
    last_ = 0;
}

} // namespace fw
