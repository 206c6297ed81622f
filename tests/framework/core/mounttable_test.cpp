#include "framework/core/mounttable.h"

#include "framework/core/descriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <sys/sysmacros.h>

namespace {

// A table as a machine with a card, a network volume and a name with a space
// in it has it, in /proc/self/mountinfo's form.
constexpr const char* Table =
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
    "40 28 0:51 / /media/card rw,nosuid shared:9 - fuseblk /dev/loop4 rw,user_id=0\n"
    "41 28 0:52 / /mnt/server rw - fuse.sshfs me@server:/ rw\n"
    "42 28 0:53 / /mnt/odd\\040name rw - iso9660 /dev/sr0 ro\n"
    "43 41 8:17 / /mnt/server/disk rw - xfs /dev/sdb1 rw\n"
    "44 28 8:18 / /media/card rw - ext4 /dev/sdc1 rw\n"
    "a line the kernel never writes\n";

struct KindCase {
    const char* what;
    dev_t device; // 0: looked up by path
    const char* path;
    std::optional<bool> changesIdentity; // none: not told
};

} // namespace

// The table tells which volume may stop answering, by a folder's device or
// by the mount points its path passes, the deepest and the latest of them
// counting; a device that no mount has it leaves unsaid.
TEST(MountTable, TellsTheKindOfAVolumeWithoutAskingIt) {
    const fw::MountTable table{QByteArrayView(Table)};
    const KindCase cases[] = {
        {"the system's own disk", makedev(254, 0), "", false},
        {"memory", makedev(0, 24), "", false},
        {"a card through FUSE", makedev(0, 51), "", true},
        {"a network volume through FUSE", makedev(0, 52), "", true},
        {"a kind not known here", makedev(0, 53), "", true},
        {"a device no mount has", makedev(9, 9), "", std::nullopt},
        {"a path on the system's disk", 0, "/home/me/photos", false},
        {"a path on the network volume", 0, "/mnt/server/photos", true},
        {"a name only beginning like a mount point", 0, "/mnt/serverless/a", false},
        {"a local disk mounted within the network volume", 0, "/mnt/server/disk/a", false},
        {"the mount point itself", 0, "/mnt/server", true},
        {"a point escaped in the table", 0, "/mnt/odd name/a", true},
        {"the later of two mounts on one point", 0, "/media/card/DCIM", false},
        {"a relative path, of a kind not known", 0, "photos", true},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<fw::VolumeKind> kind =
            c.device != 0 ? table.kindOf(c.device) : table.kindAt(QString::fromUtf8(c.path));
        ASSERT_EQ(kind.has_value(), c.changesIdentity.has_value());
        if (kind) {
            EXPECT_EQ(kind->changesIdentity, *c.changesIdentity);
        }
    }
}

// This machine's own table tells the kind of the volume the root lies on as
// the volume itself does.
TEST(MountTable, TellsTheRootsVolumeAsTheVolumeDoes) {
    const fw::Descriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(root.valid());
    const std::optional<fw::VolumeKind> kind = fw::MountTable().kindAt(QStringLiteral("/"));
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(kind->changesIdentity, fw::volumeKindAt(root.get()).changesIdentity);
}
