#include "framework/core/volumes.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace fw {

namespace {

// The kernel's NTFS driver (ntfs3), which <linux/magic.h> does not name.
constexpr unsigned long NtfsMagic = 0x7366746e;

} // namespace

VolumeKind volumeKindOf(unsigned long fsType) {
    switch (fsType) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return {};
    case FUSE_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
        return {.numbersMadeUp = true, .changesIdentity = true};
    default:
        return {.numbersMadeUp = false, .changesIdentity = true};
    }
}

VolumeKind volumeKindAt(int fd) {
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return volumeKindOf(0);
    return volumeKindOf(static_cast<unsigned long>(fs.f_type));
}

bool locksReachEveryUser(int fd) {
    struct statfs volume {};
    if (::fstatfs(fd, &volume) != 0)
        return false;
    switch (volume.f_type) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case NILFS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case UDF_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case NtfsMagic:
        return true;
    case FUSE_SUPER_MAGIC: {
        // Only a volume on a block device ("fuseblk") has a device number
        // of its own.
        struct stat st {};
        return ::fstat(fd, &st) == 0 && major(st.st_dev) != 0;
    }
    default:
        return false;
    }
}

bool refusesLinksAt(int fd) {
    struct statfs volume {};
    if (::fstatfs(fd, &volume) != 0)
        return false;
    switch (volume.f_type) {
    case FUSE_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace fw
