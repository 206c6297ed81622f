#include "renamejob/posixfileops.h"
#include "renamejob/copysteps.h"

#include "files/aside.h"
#include "files/atomicfile.h"
#include "files/folderitem.h"
#include "files/foldertree.h"
#include "framework/core/descriptor.h"
#include "framework/core/filenames.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

bool FileIdentity::isDirectory() const {
    return S_ISDIR(mode);
}
bool FileIdentity::isRegularFile() const {
    return S_ISREG(mode);
}
bool FileIdentity::isSymLink() const {
    return S_ISLNK(mode);
}

namespace {

QByteArray encoded(const QString& path) {
    return fw::encodeFileName(path);
}

fw::Result failed(const QString& path) {
    return fw::Result::fromErrno(errno, path);
}

fw::Result check(int rc, const QString& path) {
    return rc == 0 ? fw::Result::success() : failed(path);
}

using fw::Descriptor;

// Kernels from 6.8 on give each mount a number never used again; older ones
// give the number of a mount that is gone to a later one.
#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif

constexpr unsigned IdentityMask = STATX_TYPE | STATX_MODE | STATX_INO | STATX_BTIME | STATX_SIZE |
                                  STATX_MTIME | STATX_CTIME | STATX_MNT_ID | STATX_MNT_ID_UNIQUE;

// A time as one number, which tells two times apart: one of a year past
// 2262 (or before 1677), which a file may be given, wraps around.
qint64 nsOf(const statx_timestamp& t) {
    return qint64(quint64(t.tv_sec) * 1000000000u + t.tv_nsec);
}

void identityFrom(const struct statx& stx, FileIdentity& out) {
    out.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    out.inode = stx.stx_ino;
    out.mode = stx.stx_mode;
    out.birthNs = fw::birthNsOf(stx);
    out.size = qint64(stx.stx_size);
    out.modifiedNs = nsOf(stx.stx_mtime);
    out.changedNs = nsOf(stx.stx_ctime);
    out.mount = (stx.stx_mask & (STATX_MNT_ID | STATX_MNT_ID_UNIQUE)) ? stx.stx_mnt_id : 0;
}

// A digest of an item's file handle, which the file system makes of its
// inode's number and generation (ext4, XFS): another item given the number
// later has another handle. Nothing (errno says why) where the volume gives
// no handle.
std::optional<quint64> handleOf(const fw::ItemAt& item) {
    alignas(struct file_handle) unsigned char buffer[sizeof(struct file_handle) + MAX_HANDLE_SZ];
    auto* handle = reinterpret_cast<struct file_handle*>(buffer);
    handle->handle_bytes = MAX_HANDLE_SZ;
    int mountId = 0;
    if (::name_to_handle_at(item.folder, item.name.constData(), handle, &mountId, 0) != 0)
        return std::nullopt;
    // FNV-1a over the handle's type and bytes; 0 stands for "none".
    quint64 digest = 14695981039346656037ull;
    const auto mix = [&](unsigned byte) { digest = (digest ^ (byte & 0xff)) * 1099511628211ull; };
    for (int shift = 0; shift < 32; shift += 8)
        mix(unsigned(handle->handle_type) >> shift);
    const unsigned char* bytes = buffer + offsetof(struct file_handle, f_handle);
    for (unsigned i = 0; i < handle->handle_bytes && i < MAX_HANDLE_SZ; ++i)
        mix(bytes[i]);
    return digest == 0 ? 1 : digest;
}

// Gives an unnamed file its name, -1 and errno when it cannot.
int linkUnnamed(int fd, const fw::ItemAt& to) {
    errno = fw::linkUnnamed(fd, to.folder, to.name.constData());
    return errno == 0 ? 0 : -1;
}

} // namespace

// statx, leaving errno as the call left it.
bool identityOf(int fd, const char* path, int flags, FileIdentity& out) {
    struct statx stx;
    if (::statx(fd, path, flags, IdentityMask, &stx) != 0)
        return false;
    identityFrom(stx, out);
    return true;
}

// A descriptor of its own for an item's folder, for work that may end after
// the job has let its folders go: AT_FDCWD stays as it is, -1 when none was
// to be had.
int folderOfItsOwn(const fw::ItemAt& item) {
    return item.folder == AT_FDCWD ? AT_FDCWD : ::fcntl(item.folder, F_DUPFD_CLOEXEC, 0);
}

void PosixFileOps::keepFoldersOpen(bool keep) {
    folders_.keep(keep);
}

fw::VolumeKind PosixFileOps::kindOf(const fw::ItemAt& item, const fw::VolumeAt& volume) {
    if (const std::optional<fw::VolumeKind> known = fw::knownKindOf(volume))
        return *known;
    // The item itself, not its folder: a folder may be a mount's root. What
    // cannot be told of that very mount now is not kept for the job.
    const Descriptor fd(
        ::openat(item.folder, item.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    FileIdentity there;
    if (!fd.valid() || !identityOf(fd.get(), "", AT_EMPTY_PATH, there) ||
        there.device != volume.device || there.mount != volume.mount)
        return fw::volumeKindOf(0);
    return fw::volumeKindAt(fd.get());
}

void PosixFileOps::completeIdentity(const fw::ItemAt& item, FileIdentity& out) {
    const fw::VolumeAt volume{out.device, out.mount};
    out.volume = kindOf(item, volume);
    if (out.birthNs == 0 && !out.volume.numbersMadeUp &&
        !fw::refusedBefore(volume, fw::Refusal::FileHandles)) {
        const int error = errno;
        const std::optional<quint64> handle = handleOf(item);
        if (!handle && (errno == EOPNOTSUPP || errno == ENOSYS))
            fw::noteRefusal(volume, fw::Refusal::FileHandles);
        out.handle = handle.value_or(0);
        errno = error;
    }
}

fw::Result PosixFileOps::holdFolder(const QString& folder, const fw::FolderTrail& expected,
                                    fw::FolderId& seen) {
    if (folders_.hold(folder, expected, seen))
        return fw::Result::success();
    if (errno == ESTALE)
        return fw::Result::failure(ESTALE,
                                   folder + QStringLiteral(": no longer the folder it was"));
    return failed(folder);
}

int PosixFileOps::openFolderByTrail(const QString& folder, const fw::FolderTrail& trail) {
    return folders_.openByTrail(folder, trail);
}

void PosixFileOps::enterTree(const QString& top) {
    folders_.enterTree(top);
}

template <typename Operation>
fw::Result PosixFileOps::atBoth(const QString& a, const QString& b, Operation operation) {
    const std::optional<fw::ItemAt> first = folders_.at(a);
    if (!first)
        return failed(a);
    const std::optional<fw::ItemAt> second = folders_.at(b, *first, a);
    if (!second)
        return failed(b);
    return operation(*first, *second);
}

fw::Result PosixFileOps::identity(const QString& path, FileIdentity& out) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    if (!item || !identityOf(item->folder, item->name.constData(), AT_SYMLINK_NOFOLLOW, out))
        return failed(path);
    completeIdentity(*item, out);
    return fw::Result::success();
}

fw::Result PosixFileOps::folderAndAbove(const QString& folder, std::vector<FileIdentity>& chain) {
    // Deeper than any path the kernel takes at once, yet bounded, should a
    // file system never give a folder that is its own "..".
    constexpr int MaxLevels = 1 << 16;
    chain.clear();
    auto level = std::make_unique<Descriptor>(
        ::open(encoded(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int i = 0; level->valid() && i < MaxLevels; ++i) {
        FileIdentity id;
        if (!identityOf(level->get(), "", AT_EMPTY_PATH, id))
            return failed(folder);
        // Only the root is its own "..".
        if (!chain.empty() && fw::SameItemOnDisk(id, chain.back()))
            return fw::Result::success();
        chain.push_back(id);
        level = std::make_unique<Descriptor>(
            ::openat(level->get(), "..", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return level->valid() ? fw::Result::failure(ELOOP, folder) : failed(folder);
}

fw::Result PosixFileOps::renameNoReplace(const QString& from, const QString& to) {
    return atBoth(from, to, [&](const fw::ItemAt& a, const fw::ItemAt& b) {
        const bool refusedBefore = refusedFlagIn(a);
        bool flagRefused = refusedBefore;
        const fw::Result r = fw::renameNoReplaceAt(a, b, from, to, *this, &flagRefused);
        if (flagRefused && !refusedBefore)
            noteFlagRefusedIn(a);
        return r;
    });
}

bool PosixFileOps::keptFolderVolume(const fw::ItemAt& item, fw::VolumeAt& volume) {
    if (!item.owned)
        return false;
    const bool same =
        !lastFolder_.owner_before(item.owned) && !item.owned.owner_before(lastFolder_);
    if (!same) {
        fw::VolumeAt found;
        if (!fw::volumeAt(item.folder, found))
            return false;
        lastFolder_ = item.owned;
        lastFolderVolume_ = found;
    }
    volume = lastFolderVolume_;
    return true;
}

bool PosixFileOps::refusedFlagIn(const fw::ItemAt& item) {
    fw::VolumeAt volume;
    return fw::anyRefusedBefore(fw::Refusal::NoReplaceFlag) && keptFolderVolume(item, volume) &&
           fw::refusedBefore(volume, fw::Refusal::NoReplaceFlag);
}

void PosixFileOps::noteFlagRefusedIn(const fw::ItemAt& item) {
    fw::VolumeAt volume;
    if (keptFolderVolume(item, volume))
        fw::noteRefusal(volume, fw::Refusal::NoReplaceFlag);
}

bool PosixFileOps::renameEnds(const QString& from, const QString& to, fw::ItemAt& a,
                              fw::ItemAt& b) {
    return itemsAt(from, to, a, b, true);
}

bool PosixFileOps::itemsAt(const QString& from, const QString& to, fw::ItemAt& a, fw::ItemAt& b) {
    return itemsAt(from, to, a, b, false);
}

// onlyWhereFlagKept: not where the volume refused the kernel's no-replace
// rename, which a queued rename relies on.
bool PosixFileOps::itemsAt(const QString& from, const QString& to, fw::ItemAt& a, fw::ItemAt& b,
                           bool onlyWhereFlagKept) {
    return atBoth(from, to,
                  [&](const fw::ItemAt& first, const fw::ItemAt& second) {
                      if (onlyWhereFlagKept && refusedFlagIn(first))
                          return fw::Result::failure(EOPNOTSUPP, to);
                      a = first;
                      b = second;
                      return fw::Result::success();
                  })
        .ok;
}

fw::Result PosixFileOps::exchange(const QString& a, const QString& b) {
    return atBoth(a, b, [&](const fw::ItemAt& first, const fw::ItemAt& second) {
        return check(::renameat2(first.folder, first.name.constData(), second.folder,
                                 second.name.constData(), RENAME_EXCHANGE),
                     b);
    });
}

fw::Result PosixFileOps::renameReplacing(const QString& from, const QString& to) {
    return atBoth(from, to, [&](const fw::ItemAt& a, const fw::ItemAt& b) {
        return check(::renameat(a.folder, a.name.constData(), b.folder, b.name.constData()), to);
    });
}

fw::Steps PosixFileOps::copyFileSteps(QString from, QString to, FileIdentity& made,
                                      fw::Result& result) {
    const std::optional<fw::ItemAt> a = folders_.at(from);
    struct stat st;
    if (!a || ::fstatat(a->folder, a->name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        result = failed(from);
        co_return;
    }
    const std::optional<fw::ItemAt> b = folders_.at(to);
    if (!b) {
        result = failed(to);
        co_return;
    }
    if (S_ISLNK(st.st_mode)) {
        result = copyLink(*a, *b, st, from, to, made);
        co_return;
    }
    if (!S_ISREG(st.st_mode)) {
        result = fw::Result::failure(ENOTSUP, from + QStringLiteral(": not a file"));
        co_return;
    }
    fw::Steps copying = copyRegularFileSteps(*a, *b, st, from, to, made, result);
    while (copying.next())
        co_yield fw::Step{};
}

fw::Steps PosixFileOps::copyFileUnnamedSteps(QString from, QString to, timespec modified,
                                             FileIdentity& made, fw::Result& result) {
    const std::optional<fw::ItemAt> a = folders_.at(from);
    if (!a) {
        result = failed(from);
        co_return;
    }
    Descriptor in(::openat(a->folder, a->name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.valid()) {
        result = failed(from);
        co_return;
    }
    struct stat st;
    if (::fstat(in.get(), &st) != 0) {
        result = failed(from);
        co_return;
    }
    if (!S_ISREG(st.st_mode)) {
        result = fw::Result::failure(ENOTSUP, from + QStringLiteral(": not a file"));
        co_return;
    }
    // Where unnamed files cannot be named, copies are built under a hidden
    // name, and no copy is made twice to find that out again.
    if (!fw::unnamedFilesCanBeNamed()) {
        result = fw::Result::failure(EOPNOTSUPP, to + QStringLiteral(": no unnamed files here"));
        co_return;
    }
    std::optional<fw::ItemAt> target = folders_.at(to);
    if (!target) {
        result = failed(to);
        co_return;
    }
    // The unnamed file is made in the folder that will hold its name.
    Descriptor out(target->folder == AT_FDCWD
                       ? ::open(encoded(fw::FolderItem(to).parent().path()).constData(),
                                O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
                       : ::openat(target->folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!out.valid()) {
        result =
            fw::makesNoUnnamedFiles(errno)
                ? fw::Result::failure(EOPNOTSUPP, to + QStringLiteral(": no unnamed files here"))
                : failed(to);
        co_return;
    }
    // Until the link, a failure, a crash or the end of the work leaves
    // nothing: the kernel frees an unnamed file with its last descriptor.
    int error = 0;
    fw::Steps filling = fillCopySteps(in.get(), out.get(), st, modified, error);
    while (filling.next())
        co_yield fw::Step{};
    if (error != 0) {
        result = fw::Result::fromErrno(error, to);
        co_return;
    }
    // Looked up again: the folders a job keeps open may have changed while
    // the copy gave way.
    target = folders_.at(to);
    if (!target || ::fsync(out.get()) != 0 || !identityOf(out.get(), "", AT_EMPTY_PATH, made) ||
        linkUnnamed(out.get(), *target) != 0) {
        result = failed(to);
        co_return;
    }
    if (out.close() != 0) {
        error = errno;
        FileIdentity there;
        if (identityOf(target->folder, target->name.constData(), AT_SYMLINK_NOFOLLOW, there) &&
            there.sameItem(made))
            ::unlinkat(target->folder, target->name.constData(), 0);
        result = fw::Result::fromErrno(error, to);
        co_return;
    }
    result = fw::Result::success();
}

fw::Result PosixFileOps::syncFile(const QString& path) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    struct stat st;
    if (!item || ::fstatat(item->folder, item->name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failed(path);
    if (S_ISLNK(st.st_mode))
        return fw::Result::success();
    const int flags = S_ISDIR(st.st_mode) ? O_RDONLY | O_DIRECTORY : O_RDONLY;
    Descriptor fd(::openat(item->folder, item->name.constData(), flags | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return failed(path);
    if (::fsync(fd.get()) != 0)
        return failed(path);
    return check(fd.close(), path);
}

fw::Result PosixFileOps::makeFolder(const QString& path, FileIdentity& made) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    if (!item || ::mkdirat(item->folder, item->name.constData(), 0777) != 0)
        return failed(path);
    if (identityOf(item->folder, item->name.constData(), AT_SYMLINK_NOFOLLOW, made))
        return fw::Result::success();
    // A folder the caller cannot know as its own is not left: it is still
    // empty, and only an empty folder goes.
    const int error = errno;
    ::unlinkat(item->folder, item->name.constData(), AT_REMOVEDIR);
    return fw::Result::fromErrno(error, path);
}

fw::Result PosixFileOps::removeFolder(const QString& path) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    return item ? check(::unlinkat(item->folder, item->name.constData(), AT_REMOVEDIR), path)
                : failed(path);
}

fw::Result PosixFileOps::removeFile(const QString& path) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    return item ? check(::unlinkat(item->folder, item->name.constData(), 0), path) : failed(path);
}

namespace {

// A file whose last name goes frees this much or more: freeing it may hold
// the kernel long enough to be seen (on ext4 about a quarter of a second
// for every gigabyte and more), so its removal is worth a thread of its own.
constexpr unsigned long long SlowRemoval = 16ull << 20;

bool slowToRemove(const fw::ItemAt& item) {
    struct statx stx;
    return ::statx(item.folder, item.name.constData(), AT_SYMLINK_NOFOLLOW,
                   STATX_TYPE | STATX_NLINK | STATX_BLOCKS, &stx) == 0 &&
           S_ISREG(stx.stx_mode) && stx.stx_nlink == 1 && stx.stx_blocks * 512 >= SlowRemoval;
}

} // namespace

fw::Steps PosixFileOps::removeFileSteps(QString path, fw::Result& result) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    if (!item) {
        result = failed(path);
        co_return;
    }
    // The removal names the same item in the same folder as here: a kept
    // folder goes with it as a descriptor of its own, which outlives the
    // job's folders should these steps be ended before it returns.
    struct Removal {
        int folder;
        QByteArray name;
        int error = 0;
        ~Removal() {
            if (folder >= 0)
                ::close(folder);
        }
    };
    std::shared_ptr<Removal> removal;
    if (slowToRemove(*item)) {
        const int folder = folderOfItsOwn(*item);
        if (folder != -1)
            removal = std::make_shared<Removal>(folder, item->name);
    }
    if (!removal) {
        result = check(::unlinkat(item->folder, item->name.constData(), 0), path);
        co_return;
    }
    fw::Steps removing = fw::runAside([removal] {
        if (::unlinkat(removal->folder, removal->name.constData(), 0) != 0)
            removal->error = errno;
    });
    while (removing.next())
        co_yield fw::Step{};
    result =
        removal->error == 0 ? fw::Result::success() : fw::Result::fromErrno(removal->error, path);
}

fw::Result PosixFileOps::listFolder(const QString& path, QStringList& names) {
    names.clear();
    const std::optional<fw::ItemAt> item = folders_.at(path);
    if (!item)
        return failed(path);
    const int fd = ::openat(item->folder, item->name.constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failed(path);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return fw::Result::fromErrno(error, path);
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        if (!(n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))))
            names.append(fw::decodeFileName(n));
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error ? fw::Result::fromErrno(error, path) : fw::Result::success();
}

fw::Result PosixFileOps::setModificationDate(const QString& path, const timespec& when) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    return item ? fw::setModificationDateAt(*item, when, path) : failed(path);
}

timespec PosixFileOps::creationDate(const QString& path) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    return item ? fw::creationDateAt(*item) : fw::NoFileTime;
}

fw::Result PosixFileOps::identityAndDates(const QString& path, FileIdentity& out, timespec& created,
                                          timespec& modified) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    struct statx stx;
    if (!item || ::statx(item->folder, item->name.constData(), AT_SYMLINK_NOFOLLOW,
                         IdentityMask | STATX_CTIME | STATX_MTIME, &stx) != 0)
        return failed(path);
    identityFrom(stx, out);
    completeIdentity(*item, out);
    created = fw::creationDateOf(stx);
    modified = fw::modificationDateOf(stx);
    return fw::Result::success();
}

timespec PosixFileOps::modificationDate(const QString& path) {
    const std::optional<fw::ItemAt> item = folders_.at(path);
    return item ? fw::modificationDateAt(*item) : fw::NoFileTime;
}

// Inside a tree walked level by level, an item is found in its level's open
// folder, which costs the same at any depth; its whole path is made only for
// what a failure says.

namespace {

// What a failure of an item inside a tree says, errno kept.
fw::Result failedIn(const TreeItem& item) {
    const int error = errno;
    return fw::Result::fromErrno(error, item.path());
}

// Stand-ins for the two paths of a copy inside trees, until a failure tells
// which one it names.
const QString FromInTree = QStringLiteral("\x01");
const QString ToInTree = QStringLiteral("\x02");

fw::Result toldOf(fw::Result r, const TreeItem& from, const TreeItem& to) {
    if (!r && r.error.startsWith(FromInTree))
        r.error = from.path() + r.error.mid(FromInTree.size());
    else if (!r && r.error.startsWith(ToInTree))
        r.error = to.path() + r.error.mid(ToInTree.size());
    return r;
}

} // namespace

fw::Result PosixFileOps::identityIn(const TreeItem& item, FileIdentity& out) {
    const fw::ItemAt at = item.at();
    if (!identityOf(at.folder, at.name.constData(), AT_SYMLINK_NOFOLLOW, out))
        return failedIn(item);
    completeIdentity(at, out);
    return fw::Result::success();
}

fw::Result PosixFileOps::makeFolderIn(const TreeItem& item, FileIdentity& made) {
    const fw::ItemAt at = item.at();
    if (::mkdirat(at.folder, at.name.constData(), 0777) != 0)
        return failedIn(item);
    if (identityOf(at.folder, at.name.constData(), AT_SYMLINK_NOFOLLOW, made))
        return fw::Result::success();
    const fw::Result unknown = failedIn(item);
    ::unlinkat(at.folder, at.name.constData(), AT_REMOVEDIR);
    return unknown;
}

fw::Steps PosixFileOps::copyFileStepsIn(TreeItem from, TreeItem to, FileIdentity& made,
                                        fw::Result& result) {
    const fw::ItemAt a = from.at();
    const fw::ItemAt b = to.at();
    struct stat st;
    if (::fstatat(a.folder, a.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        result = failedIn(from);
        co_return;
    }
    if (S_ISLNK(st.st_mode)) {
        result = toldOf(copyLink(a, b, st, FromInTree, ToInTree, made), from, to);
        co_return;
    }
    if (!S_ISREG(st.st_mode)) {
        result = fw::Result::failure(ENOTSUP, from.path() + QStringLiteral(": not a file"));
        co_return;
    }
    fw::Steps copying = copyRegularFileSteps(a, b, st, FromInTree, ToInTree, made, result);
    while (copying.next())
        co_yield fw::Step{};
    result = toldOf(result, from, to);
}

fw::Result PosixFileOps::syncFileIn(const TreeItem& item) {
    const fw::ItemAt at = item.at();
    struct stat st;
    if (::fstatat(at.folder, at.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failedIn(item);
    if (S_ISLNK(st.st_mode))
        return fw::Result::success();
    const int flags = S_ISDIR(st.st_mode) ? O_RDONLY | O_DIRECTORY : O_RDONLY;
    Descriptor fd(::openat(at.folder, at.name.constData(), flags | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() || ::fsync(fd.get()) != 0 || fd.close() != 0)
        return failedIn(item);
    return fw::Result::success();
}

fw::Result PosixFileOps::listFolderIn(const TreeItem& item, QStringList& names) {
    names.clear();
    const fw::ItemAt at = item.at();
    Descriptor fd(
        ::openat(at.folder, at.name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return failedIn(item);
    const std::optional<std::vector<QByteArray>> listed = fw::namesInFolder(fd.get());
    if (!listed)
        return failedIn(item);
    names.reserve(qsizetype(listed->size()));
    for (const QByteArray& name : *listed)
        names.append(fw::decodeFileName(name));
    return fw::Result::success();
}

fw::Result PosixFileOps::removeFolderIn(const TreeItem& item) {
    const fw::ItemAt at = item.at();
    if (::unlinkat(at.folder, at.name.constData(), AT_REMOVEDIR) != 0)
        return failedIn(item);
    return fw::Result::success();
}

fw::Steps PosixFileOps::removeFileStepsIn(TreeItem item, fw::Result& result) {
    const fw::ItemAt at = item.at();
    // A file slow to free goes on a thread of its own, as by its path; its
    // path costs little beside such a removal.
    if (slowToRemove(at)) {
        fw::Steps removing = removeFileSteps(item.path(), result);
        while (removing.next())
            co_yield fw::Step{};
        co_return;
    }
    result =
        ::unlinkat(at.folder, at.name.constData(), 0) == 0 ? fw::Result::success() : failedIn(item);
}
