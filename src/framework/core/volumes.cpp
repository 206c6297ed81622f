#include "framework/core/volumes.h"

#include <linux/magic.h>
#include <sys/statfs.h>

namespace fw {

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

} // namespace fw
