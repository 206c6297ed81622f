#include "renamejob/copysteps.h"

#include "framework/core/clock.h"
#include "framework/core/descriptor.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// How much a step of a copy moves: a few milliseconds of work, so that a
// copy of any size leaves the event loop its turns between steps.
constexpr size_t CopyStep = size_t(4) << 20;

// Flushes a copy to disk part by part while it is made, so that the flush
// before the copy takes its name has little left to do, and no single flush
// keeps the event loop waiting long: each part is sized from how fast the
// last one went, to take about FlushTime. A file system whose flush costs
// nothing (tmpfs) soon flushes only rarely.
class PartFlush {
public:
    explicit PartFlush(int fd) : fd_(fd) {}
    // After n more bytes; false (errno says why) when a flush failed.
    bool wrote(off_t n) {
        // The disk starts on each step at once, so that a flush finds most
        // of its part written already.
        ::sync_file_range(fd_, written_, n, SYNC_FILE_RANGE_WRITE);
        written_ += n;
        pending_ += n;
        if (pending_ < part_)
            return true;
        QElapsedTimer clock;
        clock.start();
        if (::fdatasync(fd_) != 0)
            return false;
        const double ns = double(std::max<qint64>(clock.nsecsElapsed(), 1));
        part_ = std::clamp(off_t(double(pending_) * FlushTime / ns), MinPart, MaxPart);
        pending_ = 0;
        return true;
    }

private:
    static constexpr double FlushTime = 25e6; // ns
    static constexpr off_t MinPart = off_t(CopyStep);
    static constexpr off_t MaxPart = off_t(256) << 20;
    int fd_;
    off_t written_ = 0;
    off_t pending_ = 0;
    off_t part_ = off_t(16) << 20;
};

// Copies every byte, a step at a time; error is 0 at the end when all went,
// or the system's error.
fw::Steps copyBytesSteps(int from, int to, int& error) {
    error = 0;
    PartFlush flush(to);
    bool ranges = true;
    while (ranges) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, CopyStep, 0);
        if (n == 0)
            co_return;
        if (n > 0) {
            if (!flush.wrote(n)) {
                error = errno;
                co_return;
            }
            co_yield fw::Step{};
            continue;
        }
        if (errno == EINTR)
            continue;
        // Refused between these two files: the bytes go through a buffer.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
            error = errno;
            co_return;
        }
        ranges = false;
    }
    std::vector<char> buffer(size_t(1) << 17);
    off_t sinceStep = 0;
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0)
            co_return;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            co_return;
        }
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(to, buffer.data() + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                error = errno;
                co_return;
            }
            written += w;
        }
        sinceStep += n;
        if (sinceStep >= off_t(CopyStep)) {
            if (!flush.wrote(sinceStep)) {
                error = errno;
                co_return;
            }
            sinceStep = 0;
            co_yield fw::Step{};
        }
    }
}

// The user's own extended attributes travel with the copy (the Mac type and
// creator among them); a target file system without them is no error.
bool copyUserAttributes(int from, int to) {
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return size == 0 || errno == ENOTSUP;
    QByteArray names(size, '\0');
    const ssize_t got = ::flistxattr(from, names.data(), size_t(names.size()));
    if (got < 0)
        return errno == ENOTSUP;
    for (const QByteArray& name : names.left(got).split('\0')) {
        if (!name.startsWith("user."))
            continue;
        const ssize_t valueSize = ::fgetxattr(from, name.constData(), nullptr, 0);
        if (valueSize < 0)
            return false;
        QByteArray value(valueSize, '\0');
        const ssize_t read = ::fgetxattr(from, name.constData(), value.data(), size_t(valueSize));
        if (read < 0)
            return false;
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(read), 0) != 0 &&
            errno != ENOTSUP)
            return false;
    }
    return true;
}

} // namespace

fw::Steps fillCopySteps(int from, int to, struct stat st, timespec modified, int& error) {
    fw::Steps bytes = copyBytesSteps(from, to, error);
    while (bytes.next())
        co_yield fw::Step{};
    if (error != 0)
        co_return;
    const struct timespec times[2] = {{0, UTIME_OMIT},
                                      fw::isFileTime(modified) ? modified : st.st_mtim};
    if (!copyUserAttributes(from, to) || ::fchmod(to, st.st_mode & 07777) != 0 ||
        ::futimens(to, times) != 0)
        error = errno ? errno : EIO;
}

using fw::Descriptor;

namespace {

fw::Result failed(const QString& path) {
    return fw::Result::fromErrno(errno, path);
}

// A file a copy has made under its name: removed again unless the copy
// keeps it, so that a copy cut short, by a failure or by the end of the
// work that ran it, never leaves half a file.
// The folder is held open by the guard itself, since the work may end long
// after the job has let its folders go; and the name is removed only while
// it still names the file the copy made.
class RemovedUnlessKept {
public:
    RemovedUnlessKept(const fw::ItemAt& item, int made)
        : folder_(folderOfItsOwn(item)), name_(item.name),
          known_(identityOf(made, "", AT_EMPTY_PATH, made_)) {}
    ~RemovedUnlessKept() {
        const int error = errno;
        FileIdentity there;
        if (!kept_ && known_ && folder_ != -1 &&
            identityOf(folder_, name_.constData(), AT_SYMLINK_NOFOLLOW, there) &&
            there.sameItem(made_))
            ::unlinkat(folder_, name_.constData(), 0);
        if (folder_ >= 0)
            ::close(folder_);
        errno = error;
    }
    RemovedUnlessKept(const RemovedUnlessKept&) = delete;
    RemovedUnlessKept& operator=(const RemovedUnlessKept&) = delete;
    // False (errno says why) when the file made could not be looked at: it
    // is then never removed, since nothing could tell it from another.
    bool known() const { return known_; }
    const FileIdentity& made() const { return made_; }
    void keep() { kept_ = true; }

private:
    int folder_;
    QByteArray name_;
    FileIdentity made_;
    bool known_;
    bool kept_ = false;
};

} // namespace

fw::Steps copyRegularFileSteps(fw::ItemAt from, fw::ItemAt to, struct stat st, QString fromPath,
                               QString toPath, FileIdentity& made, fw::Result& result) {
    Descriptor in(::openat(from.folder, from.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.valid()) {
        result = failed(fromPath);
        co_return;
    }
    Descriptor out(::openat(to.folder, to.name.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.valid()) {
        result = failed(toPath);
        co_return;
    }
    // From here the file is ours (O_EXCL).
    int error = 0;
    {
        RemovedUnlessKept pending(to, out.get());
        if (!pending.known()) {
            result = failed(toPath);
            co_return;
        }
        made = pending.made();
        fw::Steps filling = fillCopySteps(in.get(), out.get(), st, fw::NoFileTime, error);
        while (filling.next())
            co_yield fw::Step{};
        // The copy as it is left, for its removal to know it unchanged.
        if (error == 0 && !identityOf(out.get(), "", AT_EMPTY_PATH, made))
            error = errno;
        if (out.close() != 0 && error == 0)
            error = errno ? errno : EIO;
        if (error != 0) {
            result = fw::Result::fromErrno(error, toPath);
            co_return;
        }
        pending.keep();
    }
    result = fw::Result::success();
}

fw::Result copyLink(const fw::ItemAt& from, const fw::ItemAt& to, const struct stat& st,
                    const QString& fromPath, const QString& toPath, FileIdentity& made) {
    QByteArray linkTarget(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
    const ssize_t n = ::readlinkat(from.folder, from.name.constData(), linkTarget.data(),
                                   size_t(linkTarget.size()));
    if (n < 0)
        return failed(fromPath);
    linkTarget.truncate(n);
    if (::symlinkat(linkTarget.constData(), to.folder, to.name.constData()) != 0 ||
        !identityOf(to.folder, to.name.constData(), AT_SYMLINK_NOFOLLOW, made))
        return failed(toPath);
    return fw::Result::success();
}
