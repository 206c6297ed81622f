#include "framework/core/foldertree.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

// One folder of the tree being removed, from the top down.
struct Level {
    QByteArray name; // in the level above, or in the given folder
    dev_t device = 0;
    ino_t inode = 0;
    bool seen = false; // device and inode are the folder's, as first opened
    int fd = -1;       // -1 while closed
    bool listed = false;
    std::vector<QByteArray> names; // still to remove
};

class TreeRemoval {
public:
    explicit TreeRemoval(int folder) : folder_(folder) {}
    ~TreeRemoval() {
        for (Level& level : levels_)
            closeLevel(level);
    }
    TreeRemoval(const TreeRemoval&) = delete;
    TreeRemoval& operator=(const TreeRemoval&) = delete;

    bool remove(const QByteArray& name, QByteArray& error);

private:
    int parentOf(std::size_t i) const { return i == 0 ? folder_ : levels_[i - 1].fd; }
    bool openLevel(std::size_t i);
    bool reopen(std::size_t i);
    void closeLevel(Level& level) {
        if (level.fd >= 0)
            ::close(level.fd);
        level.fd = -1;
    }
    void step();
    void fail(const QByteArray& name, int error);
    QByteArray pathTo(std::size_t i, const QByteArray& name = {}) const;

    // Levels open at once, whatever the depth.
    static constexpr std::size_t OpenLevels = 16;

    const int folder_;
    std::vector<Level> levels_;
    bool whole_ = true;
    QByteArray error_;
};

bool removable(int error) {
    return error == EISDIR || error == EPERM;
}

bool TreeRemoval::remove(const QByteArray& name, QByteArray& error) {
    if (::unlinkat(folder_, name.constData(), 0) == 0 || errno == ENOENT)
        return true;
    if (!removable(errno)) {
        error = name + ": " + std::strerror(errno);
        return false;
    }
    levels_.push_back({name});
    while (!levels_.empty())
        step();
    error = error_;
    return whole_;
}

// One step of the removal: the top level opened and listed, one item of it
// removed (or a folder inside it put on top), or the level itself removed
// once it is empty.
void TreeRemoval::step() {
    const std::size_t top = levels_.size() - 1;
    if (!reopen(top)) {
        fail(pathTo(top), errno);
        closeLevel(levels_.back());
        levels_.pop_back();
        return;
    }
    Level& level = levels_[top];
    if (!level.listed) {
        std::optional<std::vector<QByteArray>> names = namesInFolder(level.fd);
        level.listed = true;
        if (names)
            level.names = std::move(*names);
        else
            fail(pathTo(top), errno);
    }
    if (!level.names.empty()) {
        const QByteArray next = std::move(level.names.back());
        level.names.pop_back();
        if (::unlinkat(level.fd, next.constData(), 0) == 0 || errno == ENOENT)
            return;
        if (!removable(errno)) {
            fail(pathTo(top, next), errno);
            return;
        }
        levels_.push_back({next});
        return;
    }
    const QByteArray done = pathTo(top);
    const QByteArray name = level.name;
    closeLevel(level);
    levels_.pop_back();
    if (top > 0 && !reopen(top - 1)) {
        fail(pathTo(top - 1), errno);
        return;
    }
    if (::unlinkat(parentOf(top), name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        fail(done, errno);
}

// Opens level i from its parent, which must be open.
bool TreeRemoval::openLevel(std::size_t i) {
    Level& level = levels_[i];
    const int fd = ::openat(parentOf(i), level.name.constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    if (level.seen && (st.st_dev != level.device || st.st_ino != level.inode)) {
        // Another folder has taken the level's name since: not ours to empty.
        ::close(fd);
        errno = ESTALE;
        return false;
    }
    level.device = st.st_dev;
    level.inode = st.st_ino;
    level.seen = true;
    level.fd = fd;
    // The levels open are the few above the one worked on: the one that
    // many levels up is let go.
    if (i >= OpenLevels)
        closeLevel(levels_[i - OpenLevels]);
    return true;
}

// Makes level i open: where it was let go, it is opened again from the
// nearest level above it that is open, down from there level by level.
bool TreeRemoval::reopen(std::size_t i) {
    if (levels_[i].fd >= 0)
        return true;
    std::size_t from = i;
    while (from > 0 && levels_[from - 1].fd < 0)
        --from;
    for (std::size_t k = from; k <= i; ++k)
        if (!openLevel(k))
            return false;
    return true;
}

void TreeRemoval::fail(const QByteArray& name, int error) {
    if (whole_)
        error_ = name + ": " + std::strerror(error);
    whole_ = false;
}

QByteArray TreeRemoval::pathTo(std::size_t i, const QByteArray& name) const {
    QByteArray path;
    for (std::size_t k = 0; k <= i && k < levels_.size(); ++k)
        path += (k ? "/" : "") + levels_[k].name;
    return name.isEmpty() ? path : path + '/' + name;
}

} // namespace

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
    error.clear();
    TreeRemoval removal(folder);
    return removal.remove(name, error);
}

} // namespace fw
