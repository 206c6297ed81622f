/*
 * Reads the kernel's list of mounts once, on construction, and answers questions about paths from
 * that copy alone. A usable line becomes a mount point in bytes and a file system magic number;
 * kindAt matches the path against the points as text, and volumeKindOf turns the number into a
 * kind. An unreadable table gives nothing from kindAt, while an unmatched path or unfamiliar type
 * gives the kind of 0.
 */
#include "framework/core/mounttable.h"

#include "framework/core/filenames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <linux/magic.h>

namespace fw {

namespace {

// A mount point as the table writes it: a space, tab, newline or backslash
// as a backslash and three octal digits.
QByteArray unescaped(const QByteArray& field) {
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three octal digits
        // after it is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) &&
            octal(field[i + 2]) && octal(field[i + 3])) {
            out +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Whether the mount point holds the path: the same, or a folder above it.
bool holds(const QByteArray& mountPoint, const QByteArray& path) {
    // The root already ends in a slash, so the test below would refuse "/home".
    if (mountPoint == "/")
        return true;
    // "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab", whose byte 6 is 'b' and not a slash.
    return path.startsWith(mountPoint) &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

} // namespace

unsigned long fileSystemTypeNamed(const QString& name) {
    if (name == u"ext2" || name == u"ext3" || name == u"ext4")
        return EXT4_SUPER_MAGIC;
    if (name == u"xfs")
        return XFS_SUPER_MAGIC;
    if (name == u"btrfs")
        return BTRFS_SUPER_MAGIC;
    if (name == u"tmpfs")
        return TMPFS_MAGIC;
    if (name == u"f2fs")
        return F2FS_SUPER_MAGIC;
    if (name == u"fuse" || name == u"fuseblk" || name.startsWith(u"fuse."))
        return FUSE_SUPER_MAGIC;
    if (name == u"vfat" || name == u"msdos")
        return MSDOS_SUPER_MAGIC;
    if (name == u"exfat")
        return EXFAT_SUPER_MAGIC;
    return 0;
}

MountTable::MountTable() {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return;
    read_ = true;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // A varying number of optional fields stands before the dash, so the type is counted from
        // it, while the mount point is at a fixed place.
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size())
            continue;
        mounts_.push_back(
            {unescaped(fields[4]), fileSystemTypeNamed(QString::fromUtf8(fields[dash + 1]))});
    }
}

std::optional<VolumeKind> MountTable::kindAt(const QString& absolutePath) const {
    if (!read_)
        return std::nullopt;
    if (!QDir::isAbsolutePath(absolutePath))
        return volumeKindOf(0);
    const QByteArray path = encodeFileName(QDir::cleanPath(absolutePath));
    // The last mount on the longest mount point that holds the path is the
    // one on top there.
    const Mount* top = nullptr;
    for (const Mount& mount : mounts_)
        if ((!top || mount.point.size() >= top->point.size()) && holds(mount.point, path))
            top = &mount;
    return volumeKindOf(top ? top->type : 0);
}

bool MountTable::isMountPoint(const QString& absolutePath) const {
    // Cleaned as in kindAt, so a trailing slash does not matter; an unread table has no mounts and
    // gives false.
    const QByteArray path = encodeFileName(QDir::cleanPath(absolutePath));
    for (const Mount& mount : mounts_)
        if (mount.point == path)
            return true;
    return false;
}

std::optional<VolumeKind> volumeKindByMountTable(const QString& absolutePath) {
    return MountTable().kindAt(absolutePath);
}

} // namespace fw
