#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace fw {

// What a kind of volume keeps of its items, by its file system's type
// (statfs's f_type): how an item looked at now can be told, later, from
// another one that took its place.
struct VolumeKind {
    // Inode numbers are handed out by the driver while the kernel holds an
    // item, and change once it lets the item go (FUSE, FAT): an item is
    // recognised later only by what the volume keeps of it.
    bool numbersMadeUp = false;
    // An operation may give an item another identity: an overlay copies an
    // item of its lower layer up when it is renamed, with a new birth time
    // (and on some, a new number), and of a volume of a kind not known here
    // nothing is promised. An item's identity is then taken after the
    // operation, and a folder's birth time is not gone by.
    bool changesIdentity = false;
};

// While one lives (a job, an Undo), each volume is asked once what kind it
// is: every later question about a descriptor on the same mount of the same
// device is answered from that first look, and only what a volume answered
// is kept. The kernel tells the mount a descriptor lies on without asking
// the volume; a card mounted again is another mount, and is asked again.
// Otherwise, and where the kernel cannot tell the mount, every question asks
// the volume.
//
// What a volume refused is kept the same way, so that the rows after the
// first refusal go the way that volume takes at once.
class VolumesKnownOnce {
public:
    VolumesKnownOnce();
    ~VolumesKnownOnce();
    VolumesKnownOnce(const VolumesKnownOnce&) = delete;
    VolumesKnownOnce& operator=(const VolumesKnownOnce&) = delete;
};

// The volume an item lies on as the kernel tells it, without a question to
// the volume: its device and the mount it was found on. No mount (0) where
// the kernel cannot tell it; such a volume is never remembered.
struct VolumeAt {
    dev_t device = 0;
    std::uint64_t mount = 0;
};
// The volume the descriptor lies on; false where the kernel cannot tell.
bool volumeAt(int fd, VolumeAt& volume);

// What a volume may refuse.
enum class Refusal : unsigned {
    // The kernel's no-replace rename.
    NoReplaceFlag = 1,
    // A rename that must not replace, however it is tried (the flag, a hard
    // link): the new name has to be reserved first.
    NoReplaceRename = 2,
    // File handles of its items.
    FileHandles = 4,
};
// Whether that volume refused it while volumes are known once; never
// otherwise.
bool refusedBefore(const VolumeAt& volume, Refusal what);
// Whether any volume did.
bool anyRefusedBefore(Refusal what);
// Keeps that the volume refused it, while volumes are known once.
void noteRefusal(const VolumeAt& volume, Refusal what);
// The kind of that volume where it was asked already while volumes are
// known once.
std::optional<VolumeKind> knownKindOf(const VolumeAt& volume);

// The local file systems whose items keep their own inode numbers, which
// their folders' listings give, and their birth times (where kept) whatever
// is done to them: ext2/3/4, XFS, Btrfs, tmpfs, F2FS. Every other kind
// changes identities (VolumeKind::changesIdentity).
VolumeKind volumeKindOf(unsigned long fsType);
// The kind of the volume an open descriptor lies on; one that cannot be
// looked at counts as a kind not known.
VolumeKind volumeKindAt(int fd);

// Whether the locks of the volume an open descriptor lies on reach every
// process that can use it: those of one machine's own disks and memory. A
// network volume may be used from another machine at the same time, whose
// locks need not reach this one (a folder's lock on NFS stays on each
// machine), and a volume through FUSE leaves locks to the program behind
// it, unless that volume lies on a disk of this machine.
bool locksReachEveryUser(int fd);

// Whether the volume an open descriptor lies on makes no hard links and
// refuses the kernel's no-replace rename, answering EPERM to a link: FUSE,
// FAT, exFAT and SMB volumes. One that cannot be looked at does not count.
bool refusesLinksAt(int fd);

// Whether a folder is the root of a mount, as the kernel tells it without
// asking the volume: a card's own folder is, the bare folder it was mounted
// on, once the card is out, is not. The letters stand for each in a note.
enum class MountRoot : char { Unknown = '?', Root = 'r', Plain = 'f' };
// The folder at path, taken from the folder fd as openat() takes it; the
// folder fd itself where path is empty.
MountRoot mountRootAt(int fd, const char* path);

} // namespace fw
