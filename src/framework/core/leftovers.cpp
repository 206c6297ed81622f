#include "framework/core/leftovers.h"

#include "framework/core/descriptor.h"
#include "framework/core/reservednames.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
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

// Gone for sure: no process has that number now. One that has it, another
// user's included, may still be the one that made the item.
bool processGone(pid_t process) {
    return process > 0 && process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

int openFolderAt(int folder, const char* name) {
    return ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in an open folder, "." and ".." left out; only those keep() takes
// where it is given, so that a folder of a million files need not be held.
std::vector<QByteArray> namesIn(int folder, bool (*keep)(QByteArrayView) = nullptr) {
    std::vector<QByteArray> names;
    const int listing = ::dup(folder);
    if (listing < 0)
        return names;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != ".." && (!keep || keep(name)))
            names.push_back(name.toByteArray());
    }
    ::closedir(dir);
    return names;
}

// Removes an item with everything inside it: each folder opened from its
// parent, so that a link is removed as itself and never followed, and with a
// stack of its own, so that no depth of folders can exhaust the call stack.
bool removeTree(int parent, const QByteArray& name) {
    if (::unlinkat(parent, name.constData(), 0) == 0)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return errno == ENOENT;
    struct Level {
        int parent; // borrowed from the level below, or the caller's
        QByteArray name;
        std::unique_ptr<fw::Descriptor> folder;
        std::vector<QByteArray> names;
    };
    std::vector<Level> stack;
    stack.push_back({parent, name, nullptr, {}});
    bool whole = true;
    while (!stack.empty()) {
        Level& level = stack.back();
        if (!level.folder) {
            level.folder = std::make_unique<fw::Descriptor>(
                openFolderAt(level.parent, level.name.constData()));
            if (!level.folder->valid()) {
                whole = false;
                stack.pop_back();
                continue;
            }
            level.names = namesIn(level.folder->get());
        }
        if (level.names.empty()) {
            const int at = level.parent;
            const QByteArray done = level.name;
            stack.pop_back();
            if (::unlinkat(at, done.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                whole = false;
            continue;
        }
        const QByteArray next = std::move(level.names.back());
        level.names.pop_back();
        const int inside = level.folder->get();
        if (::unlinkat(inside, next.constData(), 0) == 0 || errno == ENOENT)
            continue;
        if (errno == EISDIR || errno == EPERM)
            stack.push_back({inside, next, nullptr, {}});
        else
            whole = false;
    }
    return whole;
}

// A set-aside file goes back under its own name only where that is free:
// nothing is ever replaced, on a volume without no-replace renames too.
bool putBack(int folder, const QByteArray& folderPath, const QByteArray& name,
             const QByteArray& ownName) {
    return !ownName.isEmpty() && renameNeverReplacingAt(folder, folderPath, name, ownName) == 0;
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

Swept sweepLeftovers(const QByteArray& folderPath) {
    Swept swept;
    const fw::Descriptor folder(openFolderAt(AT_FDCWD, folderPath.constData()));
    if (!folder.valid())
        return swept;
    const auto isLeftover = [](QByteArrayView name) { return bool(parseLeftoverName(name)); };
    for (const QByteArray& name : namesIn(folder.get(), isLeftover)) {
        const std::optional<LeftoverName> ours = parseLeftoverName(name);
        if (!ours || !processGone(ours->process))
            continue;
        struct stat st {};
        if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            st.st_uid != ::geteuid())
            continue;
        if (ours->kind == Leftover::SetAside) {
            if (putBack(folder.get(), folderPath, name, ours->ownName))
                ++swept.putBack;
            else
                ++swept.kept;
            continue;
        }
        // A save temporary is only ever a file.
        if (ours->kind == Leftover::Save && !S_ISREG(st.st_mode))
            continue;
        if (removeTree(folder.get(), name))
            ++swept.removed;
    }
    return swept;
}

} // namespace fw
