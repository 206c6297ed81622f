#include "renamejob/copysteps.h"

#include "framework/core/clock.h"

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
