#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <sys/stat.h>

// Volumes of other kinds for tests that need one: an exFAT card mounted
// through FUSE, an append-only folder. Each says why it cannot be had on a
// machine that lacks what it needs, for the test to skip with that reason.
namespace volumes {

// The tools live in the system's folders, which a user's PATH may lack.
inline QString tool(const QString& name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty()
               ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"})
               : found;
}

// Runs a tool to its end; its output, or nothing when it failed.
inline std::optional<QByteArray> run(const QString& program, const QStringList& arguments) {
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// An image file of a volume, attached to a loop device (as root, a FUSE
// driver takes only a block device) and mounted on a folder; unmounted and
// let go when it goes.
class LoopVolume {
public:
    LoopVolume() = default;
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;
    ~LoopVolume() { unmount(); }

    // An exFAT volume mounted through FUSE, as a camera card or USB stick
    // often is: it refuses renames that must not replace and hard links.
    // Empty when mounted, else why not.
    QString mountExfat(const QString& at) {
        struct stat st;
        if (::stat("/dev/fuse", &st) != 0)
            return "no /dev/fuse on this machine, so no FUSE volume can be mounted";
        if (tool("mkfs.exfat").isEmpty() || tool("mount.exfat-fuse").isEmpty())
            return "mkfs.exfat (exfatprogs) or mount.exfat-fuse (exfat-fuse) is not installed";
        if (const QString why = attachImage("mkfs.exfat", {}); !why.isEmpty())
            return why;
        if (!run(tool("mount.exfat-fuse"), {loop_, at}))
            return "the exFAT image could not be mounted through FUSE here";
        mounted_ = at;
        return {};
    }

    // Lets the exFAT card go and mounts it again, as taking it out and
    // putting it back does: the driver makes its numbers up anew. Empty
    // when it is mounted again, else why not.
    QString mountExfatAgain() {
        const QString at = mounted_;
        if (at.isEmpty() || !run(tool("umount"), {at}))
            return "the card could not be let go";
        mounted_.clear();
        if (!run(tool("mount.exfat-fuse"), {loop_, at}))
            return "the exFAT image could not be mounted through FUSE again";
        mounted_ = at;
        return {};
    }

    // An ext4 volume, made with those options of mkfs.ext4 besides its own;
    // empty when mounted, else why not.
    QString mountExt4(const QString& at, const QStringList& options = {}) {
        if (tool("mkfs.ext4").isEmpty() || tool("mount").isEmpty())
            return "mkfs.ext4 or mount is not installed";
        if (const QString why = attachImage("mkfs.ext4", QStringList{"-q", "-F"} + options);
            !why.isEmpty())
            return why;
        if (!run(tool("mount"), {"-t", "ext4", loop_, at}))
            return "the ext4 image could not be mounted here";
        mounted_ = at;
        return {};
    }

    // An overlay of the folder lower under the folder upper (work beside
    // them, on the same volume), mounted on at; empty when mounted, else why
    // not.
    QString mountOverlay(const QString& lower, const QString& upper, const QString& work,
                         const QString& at) {
        const QString options =
            QStringLiteral("lowerdir=%1,upperdir=%2,workdir=%3").arg(lower, upper, work);
        if (!QDir().mkpath(work) ||
            !run(tool("mount"), {"-t", "overlay", "overlay", "-o", options, at}))
            return "no overlay could be mounted here (root is needed)";
        mounted_ = at;
        return {};
    }

    void unmount() {
        if (!mounted_.isEmpty() && !run(tool("umount"), {mounted_}))
            run(tool("fusermount"), {"-u", mounted_});
        mounted_.clear();
        if (!loop_.isEmpty())
            run(tool("losetup"), {"-d", loop_});
        loop_.clear();
    }

private:
    QString attachImage(const QString& mkfs, QStringList options) {
        if (tool("losetup").isEmpty())
            return "losetup is not installed";
        const QString image = imageDir_.filePath("volume.img");
        QFile file(image);
        if (!imageDir_.isValid() || !file.open(QIODevice::WriteOnly) || !file.resize(16 << 20))
            return "no image file could be made";
        file.close();
        options << image;
        if (!run(tool(mkfs), options))
            return mkfs + " could not make the volume";
        const std::optional<QByteArray> attached = run(tool("losetup"), {"-f", "--show", image});
        if (!attached)
            return "no loop device could be attached here (root and free loop devices are "
                   "needed)";
        loop_ = QString::fromLocal8Bit(attached->trimmed());
        return {};
    }

    QTemporaryDir imageDir_;
    QString loop_;
    QString mounted_;
};

// A folder made append-only (chattr +a) for as long as this lives: items
// may be made in it, but none removed or renamed. Where the work disk keeps
// no such flag, the folder lies on an ext4 image of its own.
class AppendOnlyFolder {
public:
    AppendOnlyFolder() = default;
    AppendOnlyFolder(const AppendOnlyFolder&) = delete;
    AppendOnlyFolder& operator=(const AppendOnlyFolder&) = delete;
    ~AppendOnlyFolder() {
        if (!folder_.isEmpty())
            run(tool("chattr"), {"-a", folder_});
    }

    // Makes folder (a new path under parent) append-only once fill() has
    // laid its items; empty when it is, else why not.
    template <class Fill> QString make(const QString& parent, const QString& name, Fill fill) {
        if (tool("chattr").isEmpty())
            return "chattr (e2fsprogs) is not installed";
        const QString plain = parent + '/' + name;
        if (tryFolder(plain, fill))
            return {};
        const QString mountPoint = parent + "/ext4";
        if (!QDir().mkpath(mountPoint))
            return "no folder for an ext4 image could be made";
        if (const QString why = ext4_.mountExt4(mountPoint); !why.isEmpty())
            return "the work disk keeps no append-only flag, and " + why;
        if (tryFolder(mountPoint + '/' + name, fill))
            return {};
        return "neither the work disk nor an ext4 image here takes the append-only flag";
    }
    const QString& path() const { return folder_; }

private:
    template <class Fill> bool tryFolder(const QString& path, Fill fill) {
        if (!QDir().mkpath(path) || !fill(path))
            return false;
        if (!run(tool("chattr"), {"+a", path}))
            return false;
        folder_ = path;
        return true;
    }

    LoopVolume ext4_;
    QString folder_;
};

} // namespace volumes
