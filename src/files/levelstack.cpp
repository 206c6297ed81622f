/*
 * Walks down a folder tree and back up with a vector of levels, of which only the tail from
 * firstOpen_ on holds descriptors. enter() opens a folder from the deepest one and closes the
 * shallowest open level once too many are open. leaveTo() climbs from that tail through openUp()
 * when its target was closed, and openAgainAbove() accepts the result only after checking its
 * identity. Failures are told through errno, so the cleanup on those paths preserves it.
 */
#include "files/levelstack.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fw {

namespace {

void closeKeepingErrno(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
}

// Whether the item of that name in an open folder is the folder `held`,
// which is open: a held folder's number cannot go to another item.
bool holdsUnderName(int folder, const QByteArray& name, const FolderId& held) {
    // A mismatch returns false without setting errno, so callers choose the error for that case
    // themselves.
    struct statx stx;
    if (::statx(folder, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO, &stx) != 0)
        return false;
    // Where the inode numbers are made up, only the device is compared.
    return makedev(stx.stx_dev_major, stx.stx_dev_minor) == held.device &&
           (held.numbersMadeUp || stx.stx_ino == held.inode);
}

// The folder `hops` levels up from an open one, through ".." alone, which
// never follows a link: up to a thousand levels a call.
int openUp(int from, std::size_t hops) {
    // Keeps the path short: 1000 hops make 999 * 3 + 2 = 2999 bytes, under PATH_MAX. 2500 hops
    // take three calls, of 1000, 1000 and 500.
    constexpr std::size_t HopsACall = 1000;
    int fd = from;
    while (hops > 0) {
        const std::size_t now = std::min(hops, HopsACall);
        QByteArray up;
        for (std::size_t i = 1; i < now; ++i)
            up += "../";
        up += "..";
        const int next = ::openat(fd, up.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // Closes the in-between descriptors only; `from` stays the caller's.
        if (fd != from)
            closeKeepingErrno(fd);
        if (next < 0)
            return -1;
        fd = next;
        hops -= now;
    }
    return fd;
}

} // namespace

LevelStack::~LevelStack() {
    for (std::size_t i = firstOpen_; i < levels_.size(); ++i)
        close(levels_[i]);
}

int LevelStack::enter(const QByteArray& name, int flags) {
    const int in = fd();
    // A negative descriptor alone proves nothing, as base_ may be AT_FDCWD, which is negative too.
    if (in < 0 && !levels_.empty()) {
        errno = ESTALE;
        return -1;
    }
    flags |= O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int opened = ::openat(in, name.constData(), flags);
    if (opened < 0 && (errno == EMFILE || errno == ENFILE) && firstOpen_ + 1 < levels_.size()) {
        letGoAllButDeepest();
        // `in` is still valid here, since the deepest level was kept open.
        opened = ::openat(in, name.constData(), flags);
    }
    if (opened < 0)
        return -1;
    Level level{name, {}, opened};
    if (!folderIdOf(opened, level.id)) {
        closeKeepingErrno(opened);
        return -1;
    }
    if (levels_.empty())
        firstOpen_ = 0;
    levels_.push_back(std::move(level));
    // Entering a 17th level with 16 open closes the first and moves firstOpen_ on by one.
    if (levels_.size() - firstOpen_ > OpenAtOnce)
        close(levels_[firstOpen_++]);
    return opened;
}

bool LevelStack::leaveTo(std::size_t depth) {
    // Also catches leave() on an empty stack, where size() - 1 wraps round to the largest value.
    if (depth >= levels_.size())
        return true;
    bool kept = true;
    if (depth > 0 && levels_[depth - 1].fd < 0) {
        // Every level from firstOpen_ down is open, unless lost.
        const std::size_t from = firstOpen_;
        const bool openBelow = from >= depth && from < levels_.size() && levels_[from].fd >= 0;
        // With firstOpen_ 4 and depth 2, level 1 is reached from level 4 by 4 - 2 + 1 = 3 hops.
        kept = openBelow &&
               openAgainAbove(levels_[from], from - depth + 1, levels_[depth], levels_[depth - 1]);
        if (!openBelow)
            errno = ESTALE;
        // On failure this equals the size left after the pops, so no level counts as open and the
        // next climb fails too.
        firstOpen_ = kept ? depth - 1 : depth;
    }
    const int error = errno;
    while (levels_.size() > depth) {
        close(levels_.back());
        levels_.pop_back();
    }
    errno = error;
    if (firstOpen_ > levels_.size())
        firstOpen_ = levels_.size();
    return kept;
}

bool LevelStack::deepestStillNamed() const {
    if (levels_.empty())
        return true;
    const Level& deepest = levels_.back();
    const int above = levels_.size() > 1 ? levels_[levels_.size() - 2].fd : base_;
    if (above < 0 && levels_.size() > 1)
        return true;
    errno = ESTALE;
    if (holdsUnderName(above, deepest.name, deepest.id))
        return true;
    if (errno == ENOENT)
        errno = ESTALE;
    return false;
}

bool LevelStack::openAgainAbove(const Level& from, std::size_t hops, const Level& below,
                                Level& above) {
    const int fd = openUp(from.fd, hops);
    if (fd < 0)
        return false;
    FolderId id;
    // ".." leads to wherever the lower folder lies now, so a moved one would end up in a
    // stranger's folder without these checks.
    if (!folderIdOf(fd, id) || !id.isStill(above.id) || !holdsUnderName(fd, below.name, below.id)) {
        const int error = id.inode != 0 ? ESTALE : errno;
        ::close(fd);
        errno = error == ENOENT ? ESTALE : error;
        return false;
    }
    above.fd = fd;
    return true;
}

void LevelStack::letGoAllButDeepest() {
    for (; firstOpen_ + 1 < levels_.size(); ++firstOpen_)
        close(levels_[firstOpen_]);
}

void LevelStack::close(Level& level) {
    if (level.fd >= 0)
        ::close(level.fd);
    level.fd = -1;
}

QByteArray LevelStack::pathTo(std::size_t level) const {
    QByteArray path;
    for (std::size_t i = 0; i <= level && i < levels_.size(); ++i)
        path += (i ? "/" : "") + levels_[i].name;
    return path;
}

} // namespace fw
