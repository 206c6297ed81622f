#include "files/foldertree.h"

#include "files/levelstack.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

bool removable(int error) {
    return error == EISDIR || error == EPERM;
}

// How many items a step of a removal takes: a few hundred microseconds of
// work, whatever the depth or breadth of the tree.
constexpr int ItemsPerStep = 64;

// A tree being removed: the levels from its top down to the one emptied
// now, with the names each still has to remove.
class TreeRemoval {
public:
    TreeRemoval(int folder, RemovedTree& out) : levels_(folder), out_(out) {}

    // Goes down into the folder of that name and lists it; false where it
    // cannot be, which is then said.
    bool enter(const QByteArray& name) {
        const int fd = levels_.enter(name, O_RDONLY);
        if (fd < 0) {
            fail(levels_.depth(), name, errno);
            return false;
        }
        std::optional<std::vector<QByteArray>> names = namesInFolder(fd);
        if (!names)
            fail(levels_.depth(), {}, errno);
        left_.push_back(names ? std::move(*names) : std::vector<QByteArray>{});
        return true;
    }
    bool done() const { return levels_.empty(); }
    // One item of the deepest level removed (or a folder inside it entered),
    // or the level itself removed once it is empty.
    void step();

private:
    // The first failure is said, by the path below the given folder: from
    // its first level down to `level`'s, then `name`.
    void fail(std::size_t level, const QByteArray& name, int error) {
        if (out_.whole) {
            QByteArray path = level ? levels_.pathTo(level - 1) : QByteArray();
            if (!name.isEmpty())
                path += (path.isEmpty() ? "" : "/") + name;
            out_.error = path + ": " + std::strerror(error);
        }
        out_.whole = false;
    }

    LevelStack levels_;
    RemovedTree& out_;
    std::vector<std::vector<QByteArray>> left_; // per level, the names still to remove
};

void TreeRemoval::step() {
    std::vector<QByteArray>& names = left_.back();
    const int fd = levels_.fd();
    if (fd >= 0 && !names.empty()) {
        const QByteArray next = std::move(names.back());
        names.pop_back();
        if (::unlinkat(fd, next.constData(), 0) == 0 || errno == ENOENT)
            return;
        if (!removable(errno))
            fail(levels_.depth(), next, errno);
        else
            enter(next);
        return;
    }
    // The level is empty, or lost: what stays in a lost one was said when
    // it was lost.
    const std::size_t depth = levels_.depth();
    const QByteArray name = levels_.name(depth - 1);
    const bool lost = fd < 0;
    left_.pop_back();
    if (!levels_.leave()) {
        if (!lost)
            fail(depth - 1, {}, errno);
        return;
    }
    if (!lost && ::unlinkat(levels_.fd(), name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        fail(depth - 1, name, errno);
}

} // namespace

Steps removeTreeSteps(int folder, QByteArray name, RemovedTree& out) {
    out = {};
    if (::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT)
        co_return;
    if (!removable(errno)) {
        out = {false, name + ": " + std::strerror(errno)};
        co_return;
    }
    TreeRemoval removal(folder, out);
    if (!removal.enter(name))
        co_return;
    for (int done = 1; !removal.done(); ++done) {
        removal.step();
        if (done % ItemsPerStep == 0)
            co_yield Step{};
    }
}

std::optional<std::vector<QByteArray>> namesInFolder(int folder, bool (*keep)(const char*)) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        const int error = errno;
        ::close(listing);
        errno = error;
        return std::nullopt;
    }
    std::vector<QByteArray> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && (!keep || keep(name)))
            names.emplace_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error) {
        errno = error;
        return std::nullopt;
    }
    return names;
}

bool removeTreeAt(int folder, const QByteArray& name, QByteArray& error) {
    RemovedTree removed;
    removeTreeSteps(folder, name, removed).finish();
    error = removed.error;
    return removed.whole;
}

} // namespace fw
