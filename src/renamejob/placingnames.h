#pragma once

#include "files/folderitem.h"
#include "files/leftovers.h"
#include "files/result.h"
#include "framework/core/filenames.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cerrno>

// The names and answers the file placer's parts share.
namespace placing {

constexpr int HiddenNameTries = 100;

inline QString folderOf(const QString& path) {
    return fw::FolderItem(path).parent().path();
}

// A path's last part and the folder part before it, as views of the path:
// for comparing, without a copy.
inline QStringView nameIn(const QString& path) {
    return QStringView(path).mid(path.lastIndexOf(u'/') + 1);
}

inline QStringView folderIn(const QString& path) {
    return QStringView(path).left(std::max<qsizetype>(path.lastIndexOf(u'/'), 0));
}

// Whether two paths name one item on a volume that takes names differing
// only in letter case as one: the same folder, and names alike but for case.
inline bool alikeButForCase(const QString& a, const QString& b) {
    return folderIn(a) == folderIn(b) && nameIn(a).compare(nameIn(b), Qt::CaseInsensitive) == 0;
}

inline QString joined(const QString& folder, const QString& name) {
    return fw::FolderItem(folder).child(name).path();
}

// Names of our own beside the user's files, hidden from listings and from
// the program's own folder walks. A copy under construction and a user's file
// that steps aside are named apart, so that what a killed job leaves can be
// told apart: a part-made copy is swept away, a set-aside file only ever goes
// back under its own name (fw::sweepLeftovers()).
inline QString partMadeName() {
    return fw::decodeFileName(fw::leftoverName(fw::Leftover::PartMade));
}

inline QString setAsideName(const QString& path) {
    return fw::decodeFileName(
        fw::leftoverName(fw::Leftover::SetAside, fw::encodeFileName(fw::FolderItem(path).name())));
}

// What a volume answers a rename that must not replace when it cannot
// promise that, nor make a hard link instead. EPERM is no such answer: it
// refuses permission, which a placeholder would not get round.
inline bool refusesNoReplace(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

inline fw::Result taken(const QString& path) {
    return fw::Result::failure(EEXIST, path + QStringLiteral(": the name is taken"));
}

// Another program holds the folder for itself: nothing of ours may be made
// there meanwhile (fw::LeftoverFolder).
inline fw::Result heldByAnother(const QString& folder) {
    return fw::Result::failure(EWOULDBLOCK, folder + QStringLiteral(": held by another program"));
}

inline fw::Result notTheSameItem(const QString& path) {
    return fw::Result::failure(ESTALE,
                               path + QStringLiteral(": no longer the item the job placed there"));
}

inline fw::Result intoItself(const QString& folder, bool moving) {
    return fw::Result::failure(EINVAL, folder + (moving ? QStringLiteral(": a folder is not moved "
                                                                         "into itself")
                                                        : QStringLiteral(": a folder is not copied "
                                                                         "into itself")));
}

} // namespace placing
