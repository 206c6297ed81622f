#pragma once

#include "support/helperprograms.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

// Volumes of other kinds for tests and benchmarks that need one: an exFAT
// card mounted through FUSE, sshfs to this machine, an append-only folder. Each says why it cannot
// be had on a machine that lacks what it needs, for the test to skip with that reason.
namespace volumes {

// The tools live in the system's folders, which a user's PATH may lack.
inline QString tool(const QString& name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty()
               ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"})
               : found;
}

// Runs a tool to its end; its output, or nothing when it failed.
inline std::optional<QString> run(const QString& program, const QStringList& arguments) {
    if (program.isEmpty())
        return std::nullopt;
    return outputOf(program, arguments, QProcessEnvironment::systemEnvironment(), 30000);
}

// Why no FUSE volume can be mounted here; empty when one can.
inline QString fuseMissing() {
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return "no /dev/fuse on this machine, so no FUSE volume can be mounted";
    return {};
}

// The process that answers for the FUSE volume mounted on the folder (its
// daemon: the driver of a card, sshfs), found by the mount point among its
// arguments; 0 when there is none.
inline pid_t daemonOf(const QString& mountPoint) {
    const QByteArray wanted = mountPoint.toLocal8Bit();
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number || pid == ::getpid())
            continue;
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        if (cmdline.readAll().split('\0').contains(wanted))
            return pid;
    }
    return 0;
}

// A volume's daemon stopped (SIGSTOP) for as long as this lives, as a card
// reader that hangs or a server that stops answering leaves its volume:
// every call on it waits. It goes on (SIGCONT) when this goes, or earlier.
class StoppedDaemon {
public:
    explicit StoppedDaemon(pid_t pid) : pid_(pid) {
        if (pid_ > 0 && ::kill(pid_, SIGSTOP) != 0)
            pid_ = 0;
    }
    ~StoppedDaemon() { goOn(); }
    StoppedDaemon(const StoppedDaemon&) = delete;
    StoppedDaemon& operator=(const StoppedDaemon&) = delete;
    bool stopped() const { return pid_ > 0; }
    void goOn() {
        if (pid_ > 0)
            ::kill(pid_, SIGCONT);
        pid_ = 0;
    }

private:
    pid_t pid_;
};

// Lets go of the volume mounted on the folder: through the system, or as
// its user lets go of a FUSE volume.
inline void unmount(const QString& at) {
    if (!run(tool("umount"), {at}))
        run(tool("fusermount"), {"-u", at});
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
    // Its image holds that many MiB. Empty when mounted, else why not.
    QString mountExfat(const QString& at, int mebibytes = 16) {
        if (const QString why = fuseMissing(); !why.isEmpty())
            return why;
        if (tool("mkfs.exfat").isEmpty() || tool("mount.exfat-fuse").isEmpty())
            return "mkfs.exfat (exfatprogs) or mount.exfat-fuse (exfat-fuse) is not installed";
        if (const QString why = attachImage("mkfs.exfat", {}, mebibytes); !why.isEmpty())
            return why;
        if (!run(tool("mount.exfat-fuse"), {loop_, at}))
            return "the exFAT image could not be mounted through FUSE here";
        mounted_ = at;
        return {};
    }

    // Lets the exFAT card go and mounts it again, as taking it out and
    // putting it back does: the driver makes its numbers up anew. A card
    // pulled out (pullOut()) is put back where it was. Empty when it is
    // mounted again, else why not.
    QString mountExfatAgain() {
        const QString at = mounted_.isEmpty() ? pulledFrom_ : mounted_;
        if (at.isEmpty() || (!mounted_.isEmpty() && !run(tool("umount"), {at})))
            return "the card could not be let go";
        mounted_.clear();
        pulledFrom_.clear();
        if (!run(tool("mount.exfat-fuse"), {loop_, at}))
            return "the exFAT image could not be mounted through FUSE again";
        mounted_ = at;
        // Put back while anything still holds the card pulled out, it is
        // mounted as that one, whose driver may be gone.
        const int fd =
            ::open(QFile::encodeName(at).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return "the card put back does not answer: something still holds the one pulled out";
        ::close(fd);
        return {};
    }

    // Makes what was written on the mounted volume stand on its image, as
    // a driver that keeps writes in memory writes them out when asked to
    // sync its root folder: ending the driver then loses none of it. Empty
    // once done, else why not.
    QString settle() const {
        const int fd =
            ::open(QFile::encodeName(mounted_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool settled = fd >= 0 && ::syncfs(fd) == 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        return settled ? QString() : "what was written on the volume could not be synced";
    }

    // Takes the card out while the program works on it, as a user pulls it:
    // its mount is let go of lazily, whatever its driver does. Empty once
    // it is out, else why not.
    QString pullOut() {
        if (mounted_.isEmpty() || !run(tool("umount"), {"-l", mounted_}))
            return "the card could not be pulled out";
        pulledFrom_ = mounted_;
        mounted_.clear();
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
        if (!mounted_.isEmpty())
            volumes::unmount(mounted_);
        mounted_.clear();
        if (!loop_.isEmpty())
            run(tool("losetup"), {"-d", loop_});
        loop_.clear();
    }

private:
    QString attachImage(const QString& mkfs, QStringList options, int mebibytes = 16) {
        if (tool("losetup").isEmpty())
            return "losetup is not installed";
        const QString image = imageDir_.filePath("volume.img");
        QFile file(image);
        if (!imageDir_.isValid() || !file.open(QIODevice::WriteOnly) ||
            !file.resize(qint64(mebibytes) << 20))
            return "no image file could be made";
        file.close();
        options << image;
        if (!run(tool(mkfs), options))
            return mkfs + " could not make the volume";
        const std::optional<QString> attached = run(tool("losetup"), {"-f", "--show", image});
        if (!attached)
            return "no loop device could be attached here (root and free loop devices are "
                   "needed)";
        loop_ = attached->trimmed();
        return {};
    }

    QTemporaryDir imageDir_;
    QString loop_;
    QString mounted_;
    QString pulledFrom_;
};

// An sshfs mount of a folder of this machine, through a private sshd on a
// free port of localhost with keys of its own, as a network volume is
// mounted: it renames only by replacing, but makes hard links. Unmounted and
// ended when it goes.
class SshfsVolume {
public:
    SshfsVolume() = default;
    SshfsVolume(const SshfsVolume&) = delete;
    SshfsVolume& operator=(const SshfsVolume&) = delete;
    ~SshfsVolume() {
        if (!mounted_.isEmpty())
            volumes::unmount(mounted_);
        stop(sshd_);
    }

    // Mounts remote (a folder of this machine) on at; empty when mounted,
    // else why not.
    QString mount(const QString& remote, const QString& at) {
        for (const char* needed : {"sshfs", "sshd", "ssh-keygen"})
            if (tool(needed).isEmpty())
                return QStringLiteral("%1 is not installed (sshfs, openssh-server)").arg(needed);
        if (const QString why = fuseMissing(); !why.isEmpty())
            return why;
        const QString keys = keys_.path();
        for (const char* key : {"host", "user"})
            if (!run(tool("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", keys + '/' + key}))
                return "ssh-keygen could not make a key";
        if (!QFile::copy(keys + "/user.pub", keys + "/authorized_keys"))
            return "no authorized_keys could be written";
        const quint16 free = freePort();
        if (free == 0)
            return "no free port on localhost";
        const QString port = QString::number(free);
        if (!QDir().mkpath("/run/sshd"))
            return "no /run/sshd for sshd (root is needed)";
        sshd_.setReadChannel(QProcess::StandardError);
        sshd_.start(tool("sshd"), {"-D", "-e", "-p", port, "-o", "ListenAddress=127.0.0.1", "-o",
                                   "HostKey=" + keys + "/host", "-o",
                                   "AuthorizedKeysFile=" + keys + "/authorized_keys", "-o",
                                   "StrictModes=no", "-o", "UsePAM=no", "-o", "PidFile=none"});
        // sshd says when it listens.
        const QDeadlineTimer deadline(30000);
        QString said;
        while (!said.startsWith("Server listening") && !deadline.hasExpired() &&
               sshd_.state() != QProcess::NotRunning)
            said = firstLine(sshd_, deadline);
        if (!said.startsWith("Server listening"))
            return "sshd did not start";
        const QString options =
            QStringLiteral("port=%1,IdentityFile=%2/user,StrictHostKeyChecking=no,"
                           "UserKnownHostsFile=/dev/null,LogLevel=ERROR")
                .arg(port, keys);
        if (!run(tool("sshfs"), {"-o", options, "root@127.0.0.1:" + remote, at}))
            return "sshfs could not mount through the private sshd (root login by key is needed)";
        mounted_ = at;
        return {};
    }

private:
    QTemporaryDir keys_;
    QProcess sshd_;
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
