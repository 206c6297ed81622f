#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Whether the folder lists the entry `first` before the entry `then`.
inline bool listedBefore(const QByteArray& folder, const char* first, const char* then) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return false;
    bool before = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, first) == 0)
            before = true;
        if (std::strcmp(entry->d_name, then) == 0)
            break;
    }
    ::closedir(dir);
    return before;
}

// A "comb": a tree `depth` levels deep. Every level holds a file "f", a
// folder of two files, and the folder that goes on, which the level lists
// after the other folder: a walk that takes a folder's last subfolder first
// leaves the folder of two files waiting at every level. The last level
// holds "f" alone. 3 * depth + 1 files. False when it cannot be laid.
inline bool layComb(const QString& root, int depth) {
    const auto file = [](const QByteArray& path) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        return fd >= 0 && ::write(fd, "x", 1) == 1 && ::close(fd) == 0;
    };
    QByteArray level = QFile::encodeName(root);
    if (::mkdir(level.constData(), 0755) != 0)
        return false;
    for (int i = 0; i < depth; ++i) {
        // The order a folder lists its entries in is the file system's: names
        // are tried, made in either order, until the tooth comes first.
        QByteArray tooth, spine;
        for (int tries = 0;; ++tries) {
            if (tries == 64)
                return false;
            tooth = "t" + QByteArray::number(tries);
            spine = "m" + QByteArray::number(tries);
            const QByteArray made[2] = {level + "/" + tooth, level + "/" + spine};
            if (::mkdir(made[tries % 2].constData(), 0755) != 0 ||
                ::mkdir(made[1 - tries % 2].constData(), 0755) != 0)
                return false;
            if (listedBefore(level, tooth.constData(), spine.constData()))
                break;
            if (::rmdir(made[0].constData()) != 0 || ::rmdir(made[1].constData()) != 0)
                return false;
        }
        if (!file(level + "/f") || !file(level + "/" + tooth + "/x") ||
            !file(level + "/" + tooth + "/y"))
            return false;
        level += "/" + spine;
    }
    return file(level + "/f");
}

// The least limit of open files under which `spare` more descriptors can be
// opened beside those open now: new ones take the lowest free numbers.
inline rlim_t openFilesLimitFor(int spare) {
    std::set<int> open;
    const QStringList names =
        QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        open.insert(name.toInt());
    int limit = 0;
    for (int free = 0; free < spare; ++limit) {
        if (!open.contains(limit))
            ++free;
    }
    return rlim_t(limit);
}

// Lowers this process's limit of open files for as long as it lives, so that
// no more than `spare` descriptors can be opened beside those open now.
// The sanitizers' runtime tells whether memory can be read by writing it into
// a pipe of its own: with no descriptor left, every such look fails and is
// reported as a fault of the code under test. Tests that leave none are
// skipped in such a build.
inline constexpr bool SanitizersNeedDescriptors =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

class FewOpenFiles {
public:
    explicit FewOpenFiles(int spare) {
        if (::getrlimit(RLIMIT_NOFILE, &old_) != 0)
            return;
        struct rlimit low = old_;
        low.rlim_cur = openFilesLimitFor(spare);
        set_ = low.rlim_cur <= old_.rlim_cur && ::setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~FewOpenFiles() {
        if (set_)
            ::setrlimit(RLIMIT_NOFILE, &old_);
    }
    FewOpenFiles(const FewOpenFiles&) = delete;
    FewOpenFiles& operator=(const FewOpenFiles&) = delete;
    bool set() const { return set_; }

private:
    struct rlimit old_ {};
    bool set_ = false;
};

// A chain of `depth` folders, the first named `name` in root and each other
// "d", laid level by level through descriptors, so that no path grows long
// however deep it goes. The file "f.txt" lies in each level whose number
// (the first is 0) is a multiple of `fileEvery`, and in the last. False when
// it cannot be laid.
inline bool layDeepChain(const QByteArray& root, const QByteArray& name, int depth, int fileEvery) {
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QByteArray level = name;
    bool laid = false;
    for (int i = 0; fd >= 0 && i < depth; ++i) {
        if (::mkdirat(fd, level.constData(), 0700) != 0)
            break;
        const int next = ::openat(fd, level.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        if (fd >= 0 && (i % fileEvery == 0 || i == depth - 1)) {
            const int file = ::openat(fd, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (file < 0 || ::close(file) != 0)
                break;
        }
        level = "d";
        laid = i == depth - 1;
    }
    if (fd >= 0)
        ::close(fd);
    return laid;
}

// Whether the trees of the folders `a` and `b` in root, of any depth, hold
// the same names at every level, each the same kind of item, every file of
// the same size. Each level is opened from the one above it, both trees
// side by side, so no path grows long; a tree is taken for a chain whose
// levels hold one folder each at most (as layDeepChain() lays them).
inline bool sameDeepChain(const QByteArray& root, const QByteArray& a, const QByteArray& b) {
    const auto entries = [](int fd) {
        std::set<std::pair<QByteArray, QByteArray>> found;
        DIR* dir = ::fdopendir(::dup(fd));
        if (!dir)
            return found;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name = entry->d_name;
            struct stat st {};
            if (name == "." || name == ".." ||
                ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const QByteArray kind = S_ISDIR(st.st_mode)   ? QByteArray("<dir>")
                                    : S_ISREG(st.st_mode) ? QByteArray::number(qint64(st.st_size))
                                                          : QByteArray("<other>");
            found.insert({name, kind});
        }
        ::closedir(dir);
        return found;
    };
    const int top = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fds[2] = {::openat(top, a.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                  ::openat(top, b.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (top >= 0)
        ::close(top);
    bool same = true;
    while (same && fds[0] >= 0 && fds[1] >= 0) {
        const auto here = entries(fds[0]);
        same = here == entries(fds[1]);
        QByteArray below;
        for (const auto& [name, kind] : here) {
            if (kind == "<dir>")
                below = name;
        }
        if (below.isEmpty())
            break;
        for (int& fd : fds) {
            const int next =
                ::openat(fd, below.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
    }
    same = same && fds[0] >= 0 && fds[1] >= 0;
    for (const int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }
    return same;
}

// How many files a chain laid by layDeepChain() holds.
inline int filesInDeepChain(int depth, int fileEvery) {
    return (depth - 1) / fileEvery + 1 + ((depth - 1) % fileEvery != 0 ? 1 : 0);
}

// The template of a temporary folder for trees of many levels: on tmpfs
// where there is one, which lays and removes them many times faster than a
// disk.
inline QString deepTreeFolderTemplate() {
    const QString shm = QStringLiteral("/dev/shm");
    const QFileInfo info(shm);
    return (info.isDir() && info.isWritable() ? shm : QDir::tempPath()) +
           QStringLiteral("/quindle-deep-XXXXXX");
}

// Removes whatever is left of a folder's tree, of any depth, when it goes out
// of scope, through the system's own rm, which never needs a long path.
class DeepTreeRemover {
public:
    explicit DeepTreeRemover(QString folder) : folder_(std::move(folder)) {}
    ~DeepTreeRemover() {
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), folder_});
    }
    DeepTreeRemover(const DeepTreeRemover&) = delete;
    DeepTreeRemover& operator=(const DeepTreeRemover&) = delete;

private:
    QString folder_;
};
