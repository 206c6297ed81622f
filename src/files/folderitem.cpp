/*
 * Holds a path as text and asks the file system anew for each answer, so two calls in a row may
 * see different states of the disk. Paths become the file system's own bytes on the way into a
 * system call and are decoded on the way back. Tests of an item's kind rest on lstat(), so listing
 * and removing treat a link to a folder as a link, while reading and writing go through a link to
 * its file. Failures come back as a Result carrying an errno or as an empty value; child() on a
 * null item throws instead.
 */
#include "files/folderitem.h"

#include "files/atomicfile.h"
#include "files/openfolders.h"
#include "files/reservednames.h"
#include "framework/core/clock.h"
#include "framework/core/descriptor.h"
#include "framework/core/errors.h"
#include "framework/core/filenames.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fw {

// strerror() gives its text in the locale's encoding, hence fromLocal8Bit. The code arrives by
// value, so later calls that change errno cannot alter it.
Result Result::fromErrno(int code, const QString& what) {
    return failure(code, what + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(code)));
}

namespace {

// A static inside the function is built on first use, so it is ready even for a caller running
// during start-up. An empty path means no override.
QString& preferencesOverride() {
    static QString path;
    return path;
}

QByteArray encoded(const QString& path) {
    return encodeFileName(path);
}

// A folder named by an environment variable, as its bytes; empty unless it
// is an absolute path.
QString folderFromEnvironment(const char* name) {
    // An unset variable reads as empty bytes and fails the test for "/" just as a relative path
    // does, so callers need only one check for emptiness.
    const QString path = decodeFileName(qgetenv(name));
    return path.startsWith(u'/') ? path : QString();
}

bool lstatOf(const QString& path, struct stat& st) {
    return ::lstat(encoded(path).constData(), &st) == 0;
}

// Reads the attribute of a link itself, not of its target. A value longer than the 64 bytes of the
// buffer makes the call fail with ERANGE, which gives an empty string like a missing attribute.
QString xattr(const QString& path, const char* name) {
    char buffer[64];
    const ssize_t n = ::lgetxattr(encoded(path).constData(), name, buffer, sizeof buffer);
    return n > 0 ? QString::fromLatin1(buffer, int(n)) : QString();
}

// The file's bytes, or nothing when reading fails or finds more than limit
// (a file may grow after it was measured).
std::optional<QByteArray> readToEnd(int fd, qint64 expectedSize, qint64 limit) {
    QByteArray bytes;
    // The expected size only spares reallocations; the loop reads until read() returns 0, so a
    // file that shrank or grew since it was measured still ends correctly.
    bytes.reserve(qsizetype(expectedSize));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(chunk, qsizetype(n));
        // Tested after each chunk, so at most one chunk beyond the limit is ever held. With a
        // limit of 100, a file that has grown to 150 bytes is given up here.
        if (bytes.size() > limit)
            return std::nullopt;
    }
}

} // namespace

void setPreferencesFolderOverride(const QString& path) {
    preferencesOverride() = path;
}

FolderItem::FolderItem(QString absolutePath) : path_(std::move(absolutePath)) {
    // name() and parent() cut at the last slash and rely on none trailing: "/a/b//" becomes
    // "/a/b". The size test keeps "/" itself.
    while (path_.size() > 1 && path_.endsWith(u'/'))
        path_.chop(1);
}

QString homeInUserDatabase(uid_t user) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(4096);
    int error = 0;
    // getpwuid_r() returns its error rather than setting errno. The buffer doubles from 4096 bytes
    // up to 1 MiB; if that is still too small, ERANGE remains in error and the result is empty.
    while ((error = ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < 1024 * 1024)
        buffer.resize(buffer.size() * 2);
    // A user without an entry is no error to getpwuid_r(): it returns 0 and leaves found null.
    if (error != 0 || !found || !found->pw_dir)
        return QString();
    // pw_dir points into buffer, so it is decoded into a string of its own before the buffer goes.
    const QString home = decodeFileName(found->pw_dir);
    return home.startsWith(u'/') ? home : QString();
}

QString userHomeFolder() {
    // A session without HOME (a service, a cron job, `env -i`) still belongs
    // to a user whose home the user database knows, as the desktop's own
    // libraries find it; "/" is no one's home.
    const QString home = folderFromEnvironment("HOME");
    return home.isEmpty() ? homeInUserDatabase(::getuid()) : home;
}

FolderItem FolderItem::preferencesFolder() {
    if (!preferencesOverride().isEmpty())
        return FolderItem(preferencesOverride());
#ifdef Q_OS_MACOS
    const QString home = userHomeFolder();
    return home.isEmpty() ? FolderItem()
                          : FolderItem(home + QStringLiteral("/Library/Preferences"));
#else
    const QString xdg = folderFromEnvironment("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return FolderItem(xdg);
    const QString home = userHomeFolder();
    return home.isEmpty() ? FolderItem() : FolderItem(home + QStringLiteral("/.config"));
#endif
}

FolderItem FolderItem::workingFolder() {
    QByteArray path(4096, '\0');
    while (!::getcwd(path.data(), size_t(path.size()))) {
        // ERANGE means the buffer is too short and is worth another try at twice the size; for any
        // other error a larger buffer would not help.
        if (errno != ERANGE)
            return FolderItem(QDir::currentPath());
        path.resize(path.size() * 2);
    }
    return FolderItem(decodeFileName(path.constData()));
}

QString FolderItem::name() const {
    // "/a/b" gives "b", a path without a slash gives itself, and "/" gives an empty name.
    const qsizetype slash = path_.lastIndexOf(u'/');
    return slash < 0 ? path_ : path_.mid(slash + 1);
}

FolderItem FolderItem::child(const QString& name) const {
    if (isNull())
        throw NilObjectException("child of a nil folder item");
    if (name.isEmpty() || name == u'.' || name == QStringLiteral("..") || name.contains(u'/') ||
        name.contains(QChar(0)))
        return {};
    return FolderItem(joinedPath(path_, name));
}

namespace {

template <class View> QString joined(const QString& folder, View name) {
    QString path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (folder != u'/')
        path.append(u'/');
    path.append(name);
    return path;
}

} // namespace

QString joinedPath(const QString& folder, QStringView name) {
    return joined(folder, name);
}

QString joinedPath(const QString& folder, QLatin1StringView name) {
    return joined(folder, name);
}

FolderItem FolderItem::parent() const {
    const qsizetype slash = path_.lastIndexOf(u'/');
    // "/usr/lib" gives "/usr" and "/usr" gives "/", whose slash has to be kept. "/" and a path
    // without a slash have no parent and give a null item.
    if (slash < 0 || path_ == QStringLiteral("/"))
        return {};
    return FolderItem(slash == 0 ? QStringLiteral("/") : path_.left(slash));
}

bool FolderItem::exists() const {
    struct stat st;
    return !isNull() && lstatOf(path_, st);
}

bool FolderItem::isDirectory() const {
    struct stat st;
    return !isNull() && lstatOf(path_, st) && S_ISDIR(st.st_mode);
}

bool FolderItem::isRegularFile() const {
    struct stat st;
    return !isNull() && lstatOf(path_, st) && S_ISREG(st.st_mode);
}

bool FolderItem::isSymLink() const {
    struct stat st;
    return !isNull() && lstatOf(path_, st) && S_ISLNK(st.st_mode);
}

bool FolderItem::isVisible() const {
    return !name().startsWith(u'.');
}

QStringList FolderItem::entryNames() const {
    QStringList names;
    if (!isDirectory())
        return names;
    DIR* dir = ::opendir(encoded(path_).constData());
    if (!dir)
        return names;
    std::vector<QByteArray> raw;
    while (dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        // Matches exactly "." and "..", so hidden names such as ".a" or "..a" stay in the list.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        // The name is copied, as the next readdir() may overwrite the entry.
        raw.emplace_back(n);
    }
    ::closedir(dir);
    // Sorted before decoding, because UTF-16 orders some names differently: U+FF01 (bytes EF BC
    // 81) comes before U+1F600 (F0 9F 98 80) here, but after its surrogate D83D as a QString.
    std::sort(raw.begin(), raw.end());
    names.reserve(qsizetype(raw.size()));
    for (const QByteArray& n : raw)
        names.append(decodeFileName(n));
    return names;
}

Result FolderItem::createAsFolder() const {
    if (isNull())
        return Result::failure(EINVAL, QStringLiteral("no folder given"));
    // The process's umask takes bits away from 0777. An item already at the path, even a folder,
    // is a failure with EEXIST.
    if (::mkdir(encoded(path_).constData(), 0777) != 0)
        return Result::fromErrno(errno, path_);
    return Result::success();
}

Result FolderItem::remove() const {
    if (isNull())
        return Result::failure(EINVAL, QStringLiteral("no item given"));
    // A link to a folder is no directory to isDirectory(), so unlink() removes the link and its
    // target stays. A folder that still has entries makes rmdir() fail.
    const int rc =
        isDirectory() ? ::rmdir(encoded(path_).constData()) : ::unlink(encoded(path_).constData());
    return rc == 0 ? Result::success() : Result::fromErrno(errno, path_);
}

Result FolderItem::renameNoReplace(const FolderItem& to) const {
    if (isNull() || to.isNull())
        return Result::failure(EINVAL, QStringLiteral("no item given"));
    const QString folder = parent().path();
    // Items in different folders, relative paths and "/" take the plain way with whole paths. The
    // absolute test also catches two parentless items, whose empty folder paths would compare
    // equal.
    if (folder != to.parent().path() || !QDir::isAbsolutePath(folder) || name().isEmpty() ||
        to.name().isEmpty())
        return renameNoReplaceAt({AT_FDCWD, encoded(path_)}, {AT_FDCWD, encoded(to.path_)}, path_,
                                 to.path_);
    // Within one folder a volume that can neither rename without replacing
    // nor link (an exFAT card) still renames: through a placeholder that
    // holds the new name, as the job's renames do there.
    const QByteArray folderPath = encoded(folder);
    // O_PATH needs no read permission on the folder, and both names are then resolved against this
    // one descriptor, even if the folder is itself renamed meanwhile.
    const Descriptor opened(::open(folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened.valid())
        return Result::fromErrno(errno, folder);
    const int error = renameNeverReplacingAt(ItemOps::system(), opened.get(), folderPath,
                                             encoded(name()), encoded(to.name()));
    return error == 0 ? Result::success() : Result::fromErrno(error, to.path_);
}

std::optional<QString> FolderItem::readAllText(qint64 maxBytes) const {
    const std::optional<QByteArray> bytes = readAllBytes(maxBytes);
    if (!bytes)
        return std::nullopt;
    // Bytes that are not valid UTF-8 turn into replacement characters, so such a file does not
    // survive being read as text and written back; readAllBytes() keeps it exact.
    return QString::fromUtf8(*bytes);
}

std::optional<QByteArray> FolderItem::readAllBytes(qint64 maxBytes) const {
    if (isNull())
        return std::nullopt;
    // Opened before it is looked at, so the file tested is the file read; a
    // link is read through, and a pipe never blocks the opening.
    const int fd = ::open(encoded(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    struct stat st;
    // A file already larger than maxBytes is refused before a byte is read; readToEnd() enforces
    // the same limit against later growth.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes)
        bytes = readToEnd(fd, st.st_size, maxBytes);
    ::close(fd);
    return bytes;
}

Result FolderItem::writeTextAtomically(const QString& text) const {
    if (isNull())
        return Result::failure(EINVAL, QStringLiteral("no file given"));
    if (const int error = replaceFileAtomically(encoded(path_), text.toUtf8()))
        return Result::fromErrno(error, path_);
    return Result::success();
}

FolderItem FolderItem::followingLinks() const {
    QByteArray target;
    if (isNull() || followLinks(encoded(path_), target) != 0)
        return *this;
    return FolderItem(decodeFileName(target));
}

void FolderItem::setMacTypeAndCreator(const QString& type, const QString& creator) const {
    const QByteArray p = encoded(path_);
    // Latin-1 stores one byte per character, so a four-character code takes four bytes, and
    // xattr() decodes it the same way.
    const QByteArray t = type.toLatin1();
    const QByteArray c = creator.toLatin1();
    ::lsetxattr(p.constData(), "user.mac.type", t.constData(), size_t(t.size()), 0);
    ::lsetxattr(p.constData(), "user.mac.creator", c.constData(), size_t(c.size()), 0);
}

QString FolderItem::macType() const {
    return xattr(path_, "user.mac.type");
}

QString FolderItem::macCreator() const {
    return xattr(path_, "user.mac.creator");
}

QDateTime FolderItem::creationDate() const {
    return dateOf(creationDateAt({AT_FDCWD, encoded(path_)}));
}

QDateTime FolderItem::modificationDate() const {
    return dateOf(modificationDateAt({AT_FDCWD, encoded(path_)}));
}

Result FolderItem::setModificationDate(const QDateTime& when) const {
    return setModificationDateAt({AT_FDCWD, encoded(path_)}, fileTimeOf(when), path_);
}

} // namespace fw
