/*
 * Renames without replacing, also where the volume has no such rename. renameNeverReplacingAt()
 * tries the direct way first; on EOPNOTSUPP it writes a note, reserves the new name with an empty
 * placeholder and renames the item over it. The MadeState taken when the placeholder was made is
 * what later looks are compared with, so that an item found changed is left alone.
 */
#include "framework/core/reservednames.h"

#include "framework/core/descriptor.h"
#include "framework/core/volumes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace fw {

namespace {

// Whether the volume that holds item makes no hard links and refuses the
// kernel's no-replace rename, by its kind. Asked only after a refusal, so a
// look at the volume each time costs nothing worth keeping an answer for.
bool volumeRefusesLinks(const ItemAt& item) {
    // O_PATH needs no read permission on the item, and with O_NOFOLLOW a symbolic link is opened
    // itself, so the volume asked about is the one that holds the link, not its target's.
    const Descriptor fd(
        ::openat(item.folder, item.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    return fd.valid() && refusesLinksAt(fd.get());
}

qint64 nsOf(const struct statx_timestamp& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

bool placeholderGone(int removal) {
    return removal == 0 || removal == ENOENT || removal == ESTALE;
}

bool cannotPromiseNoReplace(const ItemAt& item, int error) {
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
        return true;
    return error == EPERM && volumeRefusesLinks(item);
}

bool madeStateOf(int folder, const char* name, MadeState& out) {
    struct statx stx {};
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH),
                STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME,
                &stx) != 0)
        return false;
    out.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    out.inode = stx.stx_ino;
    out.mode = stx.stx_mode;
    out.size = qint64(stx.stx_size);
    out.modifiedNs = nsOf(stx.stx_mtime);
    out.changedNs = nsOf(stx.stx_ctime);
    return true;
}

bool stillPlaceholder(const MadeState& now, const MadeState& made) {
    // A folder's size is skipped because many volumes report more than 0 for an empty one. The
    // inode counts only while the device number is the same; under another device number the kind,
    // size and times must do.
    return (now.mode & S_IFMT) == (made.mode & S_IFMT) && (S_ISDIR(now.mode) || now.size == 0) &&
           now.modifiedNs == made.modifiedNs && now.changedNs == made.changedNs &&
           (now.device != made.device || now.inode == made.inode);
}

int makePlaceholderAt(int folder, const char* name, bool asFolder, MadeState& made) {
    if (asFolder) {
        if (::mkdirat(folder, name, 0777) != 0)
            return errno;
        if (madeStateOf(folder, name, made))
            return 0;
        // Kept before the clean-up, since unlinkat() may set errno anew.
        const int error = errno;
        ::unlinkat(folder, name, AT_REMOVEDIR);
        return error;
    }
    Descriptor fd(
        ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return errno;
    // Looked at through the descriptor, so the state is that of the file just created, whatever
    // the name leads to by now. A failed close counts as a failed create.
    if (madeStateOf(fd.get(), "", made) && fd.close() == 0)
        return 0;
    const int error = errno;
    ::unlinkat(folder, name, 0);
    return error;
}

int removePlaceholderAt(int folder, const char* name, const MadeState& made) {
    MadeState now;
    if (!madeStateOf(folder, name, now))
        return errno;
    if (!stillPlaceholder(now, made))
        return ESTALE;
    return ::unlinkat(folder, name, S_ISDIR(now.mode) ? AT_REMOVEDIR : 0) == 0 ? 0 : errno;
}

int renameOverPlaceholderAt(int folder, const char* from, const char* to, const MadeState& made) {
    MadeState now;
    // A name that cannot be looked at, even one that is gone, answers EEXIST too: nothing is
    // renamed without a matching look.
    if (!madeStateOf(folder, to, now) || !stillPlaceholder(now, made))
        return EEXIST;
    return ::renameat(folder, from, folder, to) == 0 ? 0 : errno;
}

int renameNeverReplacingAt(int folder, QByteArrayView folderPath, const QByteArray& name,
                           const QByteArray& newName) {
    const Result r = renameNoReplaceAt({folder, name}, {folder, newName}, {}, {});
    if (r || r.errorCode != EOPNOTSUPP)
        return r.errorCode;
    // The item's kind decides the placeholder's: rename() puts a folder only over an empty folder,
    // and a file never over a folder.
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const NoteId note = notePlaceholder(folderPath, newName);
    if (note == 0)
        return errno;
    MadeState made;
    int error = makePlaceholderAt(folder, newName.constData(), S_ISDIR(st.st_mode), made);
    if (error != 0) {
        forgetNote(note);
        return error;
    }
    // Unless it is noted as made, a kill would leave it for good.
    error = notePlaceholderMade(note, made) ? 0 : errno;
    if (error == 0)
        error = renameOverPlaceholderAt(folder, name.constData(), newName.constData(), made);
    // After a successful rename the name holds the item itself, so the removal must be skipped.
    // After a failure the note goes only when the removal answers 0, ENOENT or ESTALE; with
    // EACCES, say, it stays, as the placeholder may too.
    if (error == 0 || placeholderGone(removePlaceholderAt(folder, newName.constData(), made)))
        forgetNote(note);
    return error;
}

} // namespace fw
