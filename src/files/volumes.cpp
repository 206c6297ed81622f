#include "files/volumes.h"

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
    std::optional<unsigned long> type;
    unsigned refused = 0;
};

// The volumes asked while a VolumesKnownOnce lives.
struct KnownVolumes {
    std::mutex lock;
    int keepers = 0;
    std::vector<KnownVolume> known;
};

// Never taken apart: a thread of the program may still look a volume up
// while the process ends, when exit() takes the static objects apart.
KnownVolumes& knownVolumes() {
    static KnownVolumes& volumes = *new KnownVolumes;
    return volumes;
}

// The volume's entry while volumes are known once, made where it is not
// there yet and make is set; nothing otherwise. The caller holds the lock.
KnownVolume* knownVolume(KnownVolumes& volumes, const VolumeAt& at, bool make) {
    if (volumes.keepers == 0 || at.mount == 0)
        return nullptr;
    const auto found =
        std::find_if(volumes.known.begin(), volumes.known.end(), [&](const KnownVolume& v) {
            return v.device == at.device && v.mount == at.mount;
        });
    if (found != volumes.known.end())
        return &*found;
    if (!make)
        return nullptr;
    volumes.known.push_back({at.device, at.mount, std::nullopt});
    return &volumes.known.back();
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
    VolumeAt at;
    if (!volumeAt(fd, at))
        return askVolume(fd);
    const std::lock_guard held(volumes.lock);
    if (const KnownVolume* known = knownVolume(volumes, at, false); known && known->type)
        return known->type;
    const std::optional<unsigned long> type = askVolume(fd);
    if (KnownVolume* known = type ? knownVolume(volumes, at, true) : nullptr)
        known->type = type;
    return type;
}

} // namespace

bool volumeAt(int fd, VolumeAt& volume) {
    struct statx stx {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID_UNIQUE | STATX_MNT_ID,
                &stx) != 0 ||
        (stx.stx_mask & (STATX_MNT_ID_UNIQUE | STATX_MNT_ID)) == 0)
        return false;
    volume = {makedev(stx.stx_dev_major, stx.stx_dev_minor), stx.stx_mnt_id};
    return volume.mount != 0;
}

bool refusedBefore(const VolumeAt& volume, Refusal what) {
    KnownVolumes& volumes = knownVolumes();
    const std::lock_guard held(volumes.lock);
    const KnownVolume* known = knownVolume(volumes, volume, false);
    return known && (known->refused & unsigned(what)) != 0;
}

bool anyRefusedBefore(Refusal what) {
    KnownVolumes& volumes = knownVolumes();
    const std::lock_guard held(volumes.lock);
    return std::any_of(volumes.known.begin(), volumes.known.end(),
                       [&](const KnownVolume& v) { return (v.refused & unsigned(what)) != 0; });
}

void noteRefusal(const VolumeAt& volume, Refusal what) {
    KnownVolumes& volumes = knownVolumes();
    const std::lock_guard held(volumes.lock);
    if (KnownVolume* known = knownVolume(volumes, volume, true))
        known->refused |= unsigned(what);
}

std::optional<VolumeKind> knownKindOf(const VolumeAt& volume) {
    KnownVolumes& volumes = knownVolumes();
    const std::lock_guard held(volumes.lock);
    const KnownVolume* known = knownVolume(volumes, volume, false);
    if (!known || !known->type)
        return std::nullopt;
    return volumeKindOf(*known->type);
}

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

MountRoot mountRootAt(int fd, const char* path) {
    struct statx stx {};
    const int flags = AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT | (*path ? 0 : AT_EMPTY_PATH);
    if (::statx(fd, path, flags, 0, &stx) != 0 ||
        !(stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return MountRoot::Unknown;
    return stx.stx_attributes & STATX_ATTR_MOUNT_ROOT ? MountRoot::Root : MountRoot::Plain;
}

} // namespace fw
