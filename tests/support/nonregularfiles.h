#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <ostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// Items that are no regular files, made in a test's own folder: what people
// link a program's state files to so that it keeps none.

inline bool makePipe(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A null device of the test's own where the system allows one; else the
// device 0/0, which any user may make.
inline bool makeCharDevice(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 ||
           ::mknod(p.constData(), S_IFCHR | 0600, makedev(0, 0)) == 0;
}

// The node a Unix socket leaves behind once bound.
inline bool makeSocket(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(p.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, p.constData(), size_t(p.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// What an item is, taken as itself: its kind and its inode, so a test sees
// whether it was replaced; an empty node when there is nothing.
struct Node {
    mode_t kind = 0;
    ino_t inode = 0;
    bool operator==(const Node&) const = default;
};

inline Node nodeAt(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_mode & S_IFMT, st.st_ino};
}

inline void PrintTo(const Node& node, std::ostream* os) {
    *os << "kind " << std::oct << node.kind << std::dec << ", inode " << node.inode;
}
