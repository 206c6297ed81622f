#include "framework/core/volumes.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// Kernels from 6.8 on give each mount a number never used again.
#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif

namespace fw {

namespace {

// The kernel's NTFS driver (ntfs3), which <linux/magic.h> does not name.
constexpr unsigned long NtfsMagic = 0x7366746e;

struct KnownVolume {
    dev_t device;
    std::uint64_t mount;
    unsigned long type;
};

// The volumes asked while a VolumesKnownOnce lives.
struct KnownVolumes {
    std::mutex lock;
    int keepers = 0;
    std::vector<KnownVolume> known;
};

KnownVolumes& knownVolumes() {
    static KnownVolumes volumes;
    return volumes;
}

// The device and the mount a descriptor lies on, which the kernel tells
// from what it holds, without a question to the volume; false where it
// cannot tell the mount.
bool mountOf(int fd, dev_t& device, std::uint64_t& mount) {
    struct statx stx {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID_UNIQUE | STATX_MNT_ID,
                &stx) != 0)
        return false;
    device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    mount = stx.stx_mnt_id;
    return (stx.stx_mask & (STATX_MNT_ID_UNIQUE | STATX_MNT_ID)) != 0;
}

std::optional<unsigned long> askVolume(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return std::nullopt;
    return static_cast<unsigned long>(fs.f_type);
}

// The file system type of the volume a descriptor lies on, asked once per
// mount while volumes are known once; nothing where it cannot be looked at.
std::optional<unsigned long> volumeTypeAt(int fd) {
    KnownVolumes& volumes = knownVolumes();
    {
        const std::lock_guard held(volumes.lock);
        if (volumes.keepers == 0)
            return askVolume(fd);
    }
    dev_t device = 0;
    std::uint64_t mount = 0;
    if (!mountOf(fd, device, mount))
        return askVolume(fd);
    const std::lock_guard held(volumes.lock);
    const auto found =
        std::find_if(volumes.known.begin(), volumes.known.end(),
                     [&](const KnownVolume& v) { return v.device == device && v.mount == mount; });
    if (found != volumes.known.end())
        return found->type;
    const std::optional<unsigned long> type = askVolume(fd);
    if (type && volumes.keepers > 0)
        volumes.known.push_back({device, mount, *type});
    return type;
}

} // namespace

VolumesKnownOnce::VolumesKnownOnce() {
    KnownVolumes& volumes = knownVolumes();
    const std::lock_guard held(volumes.lock);
    ++volumes.keepers;
}

VolumesKnownOnce::~VolumesKnownOnce() {
    KnownVolumes& volumes = knownVolumes();
    const std::lock_guard held(volumes.lock);
    if (--volumes.keepers == 0)
        volumes.known.clear();
}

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
    return volumeKindOf(volumeTypeAt(fd).value_or(0));
}

bool locksReachEveryUser(int fd) {
    const std::optional<unsigned long> type = volumeTypeAt(fd);
    if (!type)
        return false;
    switch (*type) {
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
        // of its own, which the kernel tells without asking the volume.
        struct statx stx {};
        return ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &stx) == 0 &&
               stx.stx_dev_major != 0;
    }
    default:
        return false;
    }
}

bool refusesLinksAt(int fd) {
    const std::optional<unsigned long> type = volumeTypeAt(fd);
    if (!type)
        return false;
    switch (*type) {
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
