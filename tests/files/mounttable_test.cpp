#include "files/mounttable.h"

#include "framework/core/descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

// Where a folder's device is known its mount tells, wherever the path now
// leads; a device no mount has now (its volume gone, or mounted again under
// another number) is told by the path.
TEST(MountTable, TellsByThePathWhereNoMountHasTheDevice) {
    const fw::MountTable table{QByteArrayView(Table)};
    const KindCase cases[] = {
        {"a device the network volume has, its path now local", makedev(0, 52), "/home/a", true},
        {"a local device, its path now on the network volume", makedev(254, 0), "/mnt/server/a",
         false},
        {"a device no mount has, on the network volume", makedev(9, 9), "/mnt/server/a", true},
        {"a device no mount has, on a local disk", makedev(9, 9), "/home/a", false},
        {"no device", 0, "/mnt/server/a", true},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<fw::VolumeKind> kind =
            table.kindOf(c.device, QString::fromUtf8(c.path));
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(kind->changesIdentity, *c.changesIdentity);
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

namespace {

// A folder of links beside a volume that may stop answering, mounted on
// "vol" as far as the table says; "vol" itself is a plain folder here, so a
// look inside it would be answered, and would show.
struct LinksBesideAVolume {
    QTemporaryDir dir;
    QString root;
    QByteArray table;

    bool make() {
        if (!dir.isValid())
            return false;
        root = QFileInfo(dir.path()).canonicalFilePath();
        const QDir d(root);
        const auto link = [&](const char* target, const char* name) {
            return QFile::link(QString::fromUtf8(target).replace("ROOT", root),
                               d.filePath(QString::fromUtf8(name)));
        };
        if (!d.mkpath("vol/sub") || !d.mkpath("plain/deeper") || !link("ROOT/vol/sub", "link") ||
            !link("vol", "relative") || !link("link", "chain") || !link("loop2", "loop1") ||
            !link("loop1", "loop2") || !link("ROOT/plain", "vol/back") ||
            !link("../vol", "plain/up") || !link("ROOT/plain", "toplain") ||
            !link("ROOT", "toroot"))
            return false;
        const QByteArray point = QFile::encodeName(d.filePath("vol"));
        table = "28 1 254:0 / / rw - ext4 /dev/vda rw\n"
                "41 28 0:52 / " +
                point + " rw - fuse.sshfs me@server:/ rw\n";
        return true;
    }
};

} // namespace

// The links on a path's way lead to the volume it lies on, followed as far
// as the volumes on the way answer and no further: nothing is looked at on
// the volume that may stop, a link there is taken as it reads, and a loop of
// links ends the following.
TEST(MountTable, FollowsTheLinksOnAPathsWayButNoneOnAVolumeThatMayStop) {
    LinksBesideAVolume fixture;
    ASSERT_TRUE(fixture.make());
    const fw::MountTable table{QByteArrayView(fixture.table)};
    const struct {
        const char* what;
        const char* path;
        bool mayStop;
    } cases[] = {
        {"a plain folder", "plain/deeper/a.jpg", false},
        {"a link onto the volume", "link/a.jpg", true},
        {"a relative link onto it", "relative/sub/a.jpg", true},
        {"a link to a link onto it", "chain/a.jpg", true},
        {"the volume's mount point through a link", "relative", true},
        {"a link's \"..\" taken from where it leads", "link/../a.jpg", true},
        {"a relative link with \"..\" in it", "plain/up/a.jpg", true},
        {"a link away from the volume, lying on it", "vol/back/a.jpg", true},
        {"a link to a local folder", "toplain/a.jpg", false},
        {"a link to the tree's own top", "toroot/toroot/link/a.jpg", true},
        {"a loop of links", "loop1/a.jpg", false},
        {"a name that is not there", "missing/link/a.jpg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = fixture.root + '/' + QString::fromUtf8(c.path);
        const std::optional<fw::VolumeKind> kind = table.kindAt(path);
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(kind->changesIdentity, c.mayStop) << table.resolved(path).toStdString();
    }
    EXPECT_EQ(table.resolved(fixture.root + "/chain/a.jpg"), fixture.root + "/vol/sub/a.jpg");
    EXPECT_EQ(table.resolved(fixture.root + "/vol/back/a.jpg"), fixture.root + "/vol/back/a.jpg");
}

// A folder holds a volume that may stop answering where one is mounted
// anywhere below it, as the folder's own path reads; not the volume's own
// mount point, nor a folder beside it.
TEST(MountTable, TellsAFolderThatHoldsAVolumeThatMayStop) {
    const fw::MountTable table{QByteArrayView(Table)};
    const struct {
        const char* folder;
        bool holds;
    } cases[] = {
        {"/", true},
        {"/mnt", true},
        {"/mnt/server", false}, // a local disk is all it holds
        {"/media", false},      // the card's point has an ext4 volume on top
        {"/home", false},
        {"/mnt/serverless", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(table.mountsBelowMayStop(QString::fromUtf8(c.folder)), c.holds);
    }
}
