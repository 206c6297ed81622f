#include "files/mounttable.h"

#include "framework/core/filenames.h"

#include <QByteArray>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fw {

namespace {

// A mount point as the table writes it: a space, tab, newline or backslash
// as a backslash and three octal digits.
QByteArray unescaped(QByteArrayView field) {
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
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
    if (mountPoint == "/")
        return true;
    return path.startsWith(mountPoint) &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The table's text, read with the system's calls alone: a job reads it at
// each of its starts, in a few tens of microseconds.
std::optional<QByteArray> tableText() {
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray text;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(chunk, got);
    }
    ::close(fd);
    return text;
}

// The file system type (statfs's f_type) of a mount table's type name, for
// the kinds VolumeKind tells apart; 0 for any other.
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

} // namespace

MountTable::MountTable() {
    if (const std::optional<QByteArray> text = tableText())
        parse(*text);
}

MountTable::MountTable(QByteArrayView mountinfo) {
    parse(mountinfo);
}

// Each line: id parent major:minor root point options [optional fields] -
// type source options.
void MountTable::parse(QByteArrayView mountinfo) {
    read_ = true;
    for (qsizetype at = 0; at < mountinfo.size();) {
        qsizetype end = mountinfo.indexOf('\n', at);
        if (end < 0)
            end = mountinfo.size();
        const QByteArrayView line = mountinfo.sliced(at, end - at);
        at = end + 1;
        QByteArrayView fields[6];
        qsizetype from = 0;
        int count = 0;
        for (; count < 6 && from <= line.size(); ++count) {
            qsizetype space = line.indexOf(' ', from);
            if (space < 0)
                space = line.size();
            fields[count] = line.sliced(from, space - from);
            from = space + 1;
        }
        const qsizetype dash = count < 6 ? -1 : line.indexOf(" - ", from - 1);
        if (dash < 0)
            continue;
        const QByteArrayView rest = line.sliced(dash + 3);
        const qsizetype typeEnd = rest.indexOf(' ');
        const QByteArrayView type = typeEnd < 0 ? rest : rest.first(typeEnd);
        const qsizetype colon = fields[2].indexOf(':');
        bool majorOk = false, minorOk = false;
        const unsigned major = colon < 0 ? 0 : fields[2].first(colon).toUInt(&majorOk);
        const unsigned minor = colon < 0 ? 0 : fields[2].sliced(colon + 1).toUInt(&minorOk);
        mounts_.push_back({majorOk && minorOk ? makedev(major, minor) : dev_t(0),
                           unescaped(fields[4]), fileSystemTypeNamed(QString::fromUtf8(type))});
    }
}

// The type of the volume on top where a clean absolute path lies, as it
// reads: the last mount on the longest mount point that holds the path.
unsigned long MountTable::typeAt(const QByteArray& cleanPath) const {
    const Mount* top = nullptr;
    for (const Mount& mount : mounts_)
        if ((!top || mount.point.size() >= top->point.size()) && holds(mount.point, cleanPath))
            top = &mount;
    return top ? top->type : 0;
}

// The kernel walks a path name by name, and a name's look-up on a volume
// that may stop answering may wait for ever: each name is looked at only
// where the folder it lies in and the name itself (a mount point on it) are
// on volumes that answer, and the walk ends as it reads at the first that
// is not.
QByteArray MountTable::followed(const QByteArray& absolutePath) const {
    constexpr int MostLinks = 40;
    const auto mayStop = [this](const QByteArray& path) {
        return volumeKindOf(typeAt(path.isEmpty() ? QByteArray("/") : path)).changesIdentity;
    };
    // The names yet to be walked, the next one last.
    QByteArrayList names = absolutePath.split('/');
    std::reverse(names.begin(), names.end());
    QByteArray reached; // no name yet: the root
    const auto asItReads = [&] {
        QByteArray path = reached;
        while (!names.isEmpty())
            path += '/' + names.takeLast();
        return path;
    };
    if (mayStop(reached))
        return absolutePath;
    int links = 0;
    while (!names.isEmpty()) {
        const QByteArray name = names.takeLast();
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            reached.truncate(std::max<qsizetype>(reached.lastIndexOf('/'), 0));
            continue;
        }
        reached += '/' + name;
        struct stat st;
        if (mayStop(reached) || ::lstat(reached.constData(), &st) != 0)
            return asItReads();
        if (!S_ISLNK(st.st_mode))
            continue;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(reached.constData(), target, sizeof target);
        if (length <= 0 || size_t(length) >= sizeof target || ++links > MostLinks)
            return asItReads();
        // The link's own name gives way to where it leads, from the folder
        // it lies in or from the root.
        reached.truncate(target[0] == '/' ? 0 : reached.lastIndexOf('/'));
        const QByteArrayList leads = QByteArray(target, length).split('/');
        for (qsizetype i = leads.size(); i-- > 0;)
            names.append(leads[i]);
    }
    return reached.isEmpty() ? QByteArray("/") : reached;
}

std::optional<VolumeKind> MountTable::kindOf(dev_t device) const {
    for (const Mount& mount : mounts_)
        if (device != 0 && mount.device == device)
            return volumeKindOf(mount.type);
    return std::nullopt;
}

std::optional<VolumeKind> MountTable::kindAt(const QString& absolutePath) const {
    return kindAtResolved(resolved(absolutePath));
}

std::optional<VolumeKind> MountTable::kindAtResolved(const QString& resolvedPath) const {
    if (!read_)
        return std::nullopt;
    if (!QDir::isAbsolutePath(resolvedPath))
        return volumeKindOf(0);
    return volumeKindOf(typeAt(encodeFileName(QDir::cleanPath(resolvedPath))));
}

QString MountTable::resolved(const QString& absolutePath) const {
    if (!read_ || !QDir::isAbsolutePath(absolutePath))
        return QDir::cleanPath(absolutePath);
    return QDir::cleanPath(decodeFileName(followed(encodeFileName(absolutePath))));
}

bool MountTable::mountsBelowMayStop(const QString& resolvedFolder) const {
    const QByteArray folder = encodeFileName(QDir::cleanPath(resolvedFolder));
    for (const Mount& mount : mounts_)
        if (mount.point != folder && holds(folder, mount.point) &&
            volumeKindOf(typeAt(mount.point)).changesIdentity)
            return true;
    return false;
}

std::optional<VolumeKind> MountTable::kindOf(dev_t device, const QString& absolutePath) const {
    if (const std::optional<VolumeKind> kind = kindOf(device))
        return kind;
    return kindAt(absolutePath);
}

bool MountTable::mayStopAnswering(dev_t device, const QString& absolutePath) const {
    const std::optional<VolumeKind> kind = kindOf(device, absolutePath);
    return kind && kind->changesIdentity;
}

bool MountTable::isMountPoint(const QString& resolvedPath) const {
    const QByteArray path = encodeFileName(QDir::cleanPath(resolvedPath));
    for (const Mount& mount : mounts_)
        if (mount.point == path)
            return true;
    return false;
}

} // namespace fw
