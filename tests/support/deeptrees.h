#pragma once

#include <QByteArray>
#include <QDir>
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
