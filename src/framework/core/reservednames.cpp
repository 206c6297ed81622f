#include "framework/core/reservednames.h"

#include "framework/core/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <utility>
#include <vector>

namespace fw {

namespace {

// The kinds of volume that make no hard links and refuse the kernel's
// no-replace rename, and answer EPERM to a link.
constexpr unsigned long NoLinkVolumes[] = {
    FUSE_SUPER_MAGIC, MSDOS_SUPER_MAGIC, EXFAT_SUPER_MAGIC,
    SMB_SUPER_MAGIC,  CIFS_SUPER_MAGIC,  SMB2_SUPER_MAGIC,
};

bool ofKindWithoutLinks(const ItemAt& item) {
    const Descriptor fd(
        ::openat(item.folder, item.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct statfs volume {};
    if (!fd.valid() || ::fstatfs(fd.get(), &volume) != 0)
        return false;
    return std::find(std::begin(NoLinkVolumes), std::end(NoLinkVolumes),
                     static_cast<unsigned long>(volume.f_type)) != std::end(NoLinkVolumes);
}

// The kernel's number of the mount that holds an item, which it never gives
// another mount while the system runs (a device's numbers it does give
// again, to the next card put in); 0 where it gives none (before Linux 6.8).
quint64 mountNumberOf(const ItemAt& item) {
    constexpr unsigned UniqueMountNumber = 0x4000; // STATX_MNT_ID_UNIQUE
    struct statx stx {};
    if (::statx(item.folder, item.name.constData(), AT_SYMLINK_NOFOLLOW, UniqueMountNumber, &stx) !=
            0 ||
        !(stx.stx_mask & UniqueMountNumber))
        return 0;
    return stx.stx_mnt_id;
}

// Whether the volume that holds item makes no hard links, by its kind,
// remembered for each mount the kernel numbers for good.
bool volumeRefusesLinks(const ItemAt& item) {
    static std::mutex mutex;
    static std::vector<std::pair<quint64, bool>> known;
    const quint64 mount = mountNumberOf(item);
    if (mount != 0) {
        const std::lock_guard lock(mutex);
        for (const auto& [number, refuses] : known)
            if (number == mount)
                return refuses;
    }
    const bool refuses = ofKindWithoutLinks(item);
    if (mount != 0) {
        const std::lock_guard lock(mutex);
        known.emplace_back(mount, refuses);
    }
    return refuses;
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
        const int error = errno;
        ::unlinkat(folder, name, AT_REMOVEDIR);
        return error;
    }
    Descriptor fd(
        ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return errno;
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
    if (!madeStateOf(folder, to, now) || !stillPlaceholder(now, made))
        return EEXIST;
    return ::renameat(folder, from, folder, to) == 0 ? 0 : errno;
}

int renameNeverReplacingAt(int folder, QByteArrayView folderPath, const QByteArray& name,
                           const QByteArray& newName) {
    const Result r = renameNoReplaceAt({folder, name}, {folder, newName}, {}, {});
    if (r || r.errorCode != EOPNOTSUPP)
        return r.errorCode;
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
    notePlaceholderMade(note, made);
    error = renameOverPlaceholderAt(folder, name.constData(), newName.constData(), made);
    if (error == 0 || placeholderGone(removePlaceholderAt(folder, newName.constData(), made)))
        forgetNote(note);
    return error;
}

} // namespace fw
