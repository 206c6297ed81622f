#include "files/leftovers.h"

#include "files/foldertree.h"
#include "files/reservednames.h"
#include "files/volumes.h"
#include "framework/core/descriptor.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fw {

namespace {

constexpr QByteArrayView Prefix = ".quindle-";

QByteArrayView kindWord(Leftover kind) {
    switch (kind) {
    case Leftover::Save:
        return "save";
    case Leftover::PartMade:
        return "part";
    case Leftover::SetAside:
        return "kept";
    }
    return {};
}

std::optional<Leftover> kindOf(QByteArrayView word) {
    for (const Leftover kind : {Leftover::Save, Leftover::PartMade, Leftover::SetAside})
        if (word == kindWord(kind))
            return kind;
    return std::nullopt;
}

// The digits up to the next "-" or the end, as a number; nothing when there
// are none, or too many to be a process's number or a count.
std::optional<qint64> numberAt(QByteArrayView name, qsizetype& at) {
    const qsizetype start = at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9')
        ++at;
    if (at == start || at - start > 18)
        return std::nullopt;
    return name.sliced(start, at - start).toLongLong();
}

// Whether the process of that number has ended, though its parent has not
// collected it yet (a zombie): a killed program's process whose parent was
// killed with it waits so until the system gets round to it, which may take
// seconds. It runs no more and holds nothing.
bool hasEnded(pid_t process) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(process));
    const Descriptor fd(::open(path, O_RDONLY | O_CLOEXEC));
    char text[512];
    const ssize_t n = fd.valid() ? ::read(fd.get(), text, sizeof text) : -1;
    if (n <= 0)
        return false;
    // "pid (name) state ...": the name may hold anything, ")" too.
    const QByteArrayView line(text, n);
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < n && (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

// Not gone where a process of that number runs here: it may still be the one
// that made the item. A maker in another PID namespace, where numbers are
// others, is kept out by the lock of the folder instead (LeftoverFolder).
bool processGone(pid_t process) {
    if (process <= 0 || process == ::getpid())
        return false;
    if (::kill(process, 0) != 0)
        return errno == ESRCH;
    return hasEnded(process);
}

bool isLeftover(const char* name) {
    return name[0] == '.' && bool(parseLeftoverName(name));
}

// An empty file under a set-aside name, whose own name another item holds:
// the placeholder that reserved the hidden name, or an empty file that a
// replace set aside and would have removed. Removing it loses no byte.
bool removedAsEmpty(ItemOps& ops, int folder, const QByteArray& name) {
    MadeState aside;
    return ops.lookAt({folder, name}, aside) == 0 && S_ISREG(aside.mode) && aside.size == 0 &&
           ops.removeAt({folder, name}, false) == 0;
}

// A set-aside file goes back under its own name where that is free or held
// by an empty item only: nothing that holds data is ever replaced, on a
// volume without no-replace renames too (putBackAt()).
void putBack(ItemOps& ops, int folder, const QByteArray& folderPath, const QByteArray& name,
             const QByteArray& ownName, Swept& swept) {
    const int error =
        ownName.isEmpty() ? ENAMETOOLONG : putBackAt(ops, folder, folderPath, name, ownName);
    if (error == 0) {
        ++swept.putBack;
        return;
    }
    if (error == EEXIST && removedAsEmpty(ops, folder, name)) {
        ++swept.removed;
        return;
    }
    ++swept.kept;
    if (error == EEXIST && swept.keptName.isEmpty()) {
        swept.keptName = name;
        swept.keptOwnName = ownName;
    }
}

} // namespace

QByteArray leftoverName(Leftover kind, QByteArrayView ownName) {
    static std::atomic<quint64> counter{0};
    QByteArray name = Prefix.toByteArray() + kindWord(kind).toByteArray() + '-' +
                      QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(++counter);
    if (kind == Leftover::SetAside && !ownName.isEmpty() &&
        name.size() + 1 + ownName.size() <= NAME_MAX)
        name += '-' + ownName.toByteArray();
    return name;
}

std::optional<LeftoverName> parseLeftoverName(QByteArrayView name) {
    if (!name.startsWith(Prefix))
        return std::nullopt;
    qsizetype at = Prefix.size();
    const qsizetype dash = name.indexOf('-', at);
    if (dash < 0)
        return std::nullopt;
    const std::optional<Leftover> kind = kindOf(name.sliced(at, dash - at));
    if (!kind)
        return std::nullopt;
    at = dash + 1;
    const std::optional<qint64> process = numberAt(name, at);
    if (!process || *process > INT_MAX || at >= name.size() || name[at] != '-')
        return std::nullopt;
    ++at;
    if (!numberAt(name, at))
        return std::nullopt;
    LeftoverName parsed{*kind, pid_t(*process), {}};
    if (at == name.size())
        return parsed;
    const QByteArrayView own = name.sliced(at + 1);
    if (*kind != Leftover::SetAside || name[at] != '-' || own.isEmpty() || own == "." ||
        own == "..")
        return std::nullopt;
    parsed.ownName = own.toByteArray();
    return parsed;
}

Swept sweepLeftovers(const QByteArray& folder) {
    return sweepLeftovers(folder, ItemOps::system());
}

Swept sweepLeftovers(const QByteArray& folder, ItemOps& ops) {
    const Descriptor fd(::open(folder.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return fd.valid() ? sweepLeftoversAt(fd.get(), folder, ops) : Swept{};
}

Swept sweepLeftoversAt(int folderFd, const QByteArray& folderPath) {
    return sweepLeftoversAt(folderFd, folderPath, ItemOps::system());
}

Swept sweepLeftoversAt(int folderFd, const QByteArray& folderPath, ItemOps& ops) {
    Swept swept;
    sweepLeftoverSteps(folderFd, folderPath, swept, ops).finish();
    return swept;
}

Steps sweepLeftoverSteps(int folderFd, QByteArray folderPath, Swept& swept) {
    return sweepLeftoverSteps(folderFd, std::move(folderPath), swept, ItemOps::system());
}

Steps sweepLeftoverSteps(int folderFd, QByteArray folderPath, Swept& swept, ItemOps& ops) {
    swept = {};
    const Descriptor folder(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        co_return;
    // Held until the sweep ends, by this descriptor alone: a process that
    // makes leftovers here holds the folder shared for as long as they may
    // be in use, and waits meanwhile for this sweep to end.
    if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0 || !locksReachEveryUser(folder.get())) {
        swept.inUse = true;
        co_return;
    }
    const std::optional<std::vector<QByteArray>> names = namesInFolder(folder.get(), isLeftover);
    if (!names)
        co_return;
    for (const QByteArray& name : *names) {
        const std::optional<LeftoverName> ours = parseLeftoverName(name);
        if (!ours || !processGone(ours->process))
            continue;
        struct stat st {};
        if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            st.st_uid != ::geteuid())
            continue;
        if (ours->kind == Leftover::SetAside) {
            putBack(ops, folder.get(), folderPath, name, ours->ownName, swept);
            continue;
        }
        // A save temporary is only ever a file.
        if (ours->kind == Leftover::Save && !S_ISREG(st.st_mode))
            continue;
        RemovedTree removed;
        Steps removing = removeTreeSteps(folder.get(), name, removed);
        while (removing.next())
            co_yield Step{};
        if (removed.whole) {
            ++swept.removed;
        } else if (++swept.unfinished == 1) {
            swept.error = removed.error;
        }
    }
}

LeftoverFolder::LeftoverFolder(const QByteArray& folder) {
    hold(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

LeftoverFolder::LeftoverFolder(int folder) {
    hold(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

void LeftoverFolder::hold(int fd) {
    if (fd < 0)
        return;
    fd_ = fd;
    tryAgain();
}

bool LeftoverFolder::tryAgain() {
    if (fd_ < 0 || held_)
        return held_;
    int locked;
    do
        locked = ::flock(fd_, LOCK_SH | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    held_ = locked == 0;
    if (!held_ && errno != EWOULDBLOCK)
        release();
    return held_;
}

bool LeftoverFolder::stillBusyAfter(std::chrono::milliseconds wait) {
    constexpr std::chrono::milliseconds Slice{5};
    QElapsedTimer waited;
    waited.start();
    while (busy() && !tryAgain() && waited.elapsed() < wait.count()) {
        const struct timespec pause = {0, std::chrono::nanoseconds(Slice).count()};
        ::nanosleep(&pause, nullptr);
    }
    return busy();
}

bool BusyFolders::waitedFor(const QString& folder) const {
    return std::find(folders_.begin(), folders_.end(), folder) != folders_.end();
}

void BusyFolders::note(const QString& folder) {
    if (!waitedFor(folder))
        folders_.push_back(folder);
}

bool BusyFolders::stillBusy(LeftoverFolder& held, const QString& folder,
                            std::chrono::milliseconds wait) {
    if (!held.stillBusyAfter(waitedFor(folder) ? std::chrono::milliseconds(0) : wait))
        return false;
    note(folder);
    return true;
}

LeftoverFolder::~LeftoverFolder() {
    release();
}

LeftoverFolder::LeftoverFolder(LeftoverFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), held_(std::exchange(other.held_, false)) {}

LeftoverFolder& LeftoverFolder::operator=(LeftoverFolder&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void LeftoverFolder::release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    held_ = false;
}

} // namespace fw
