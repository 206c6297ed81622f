/*
 * Resolves paths on disk with realpath(): lookUpItem() resolves only the folder part and puts the
 * last name back as given, while lookUpFolder() resolves the whole path.
 */
#include "files/pathlookup.h"

#include "framework/core/filenames.h"

#include <cerrno>
#include <cstdlib>

namespace fw {

namespace {

// The folder the kernel reaches through those bytes; "/." at the end makes
// anything but a folder fail.
int realFolder(const QByteArray& path, QByteArray& folder) {
    char* real = ::realpath((path + "/.").constData(), nullptr);
    if (!real)
        return errno;
    folder = QByteArray(real);
    std::free(real);
    return 0;
}

QByteArray joinedPath(const QString& given, const QString& workingFolder) {
    if (given.startsWith(u'/'))
        return encodeFileName(given);
    // The empty result makes lookUpItem() fail with EINVAL.
    if (!workingFolder.startsWith(u'/'))
        return {};
    return encodeFileName(workingFolder) + '/' + encodeFileName(given);
}

} // namespace

Result lookUpItem(const QString& given, const QString& workingFolder, QString& item) {
    QByteArray path = joinedPath(given, workingFolder);
    // A NUL would end the C string early, and realpath() would look up a shorter path than the one
    // given.
    if (given.isEmpty() || path.isEmpty() || path.contains('\0'))
        return Result::fromErrno(given.isEmpty() ? ENOENT : EINVAL, given);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf('/');
    QByteArray name = path.mid(slash + 1);
    // For "/a" the slash is at 0 and this is empty; realFolder() makes it "/." and finds the root.
    QByteArray folderPath = path.left(slash);
    // "." and ".." are steps, not items: they name the folder they lead to.
    if (name.isEmpty() || name == "." || name == "..") {
        // "/a/.." is resolved whole, leaving no name to append.
        folderPath = path;
        name.clear();
    }
    QByteArray folder;
    if (const int error = realFolder(folderPath, folder))
        return Result::fromErrno(error, given);
    if (!name.isEmpty()) {
        // The root already ends in a slash: "/" and "a" give "/a", not "//a".
        if (folder != "/")
            folder += '/';
        folder += name;
    }
    item = decodeFileName(folder);
    return Result::success();
}

Result lookUpFolder(const QString& path, QString& folder) {
    const QByteArray bytes = encodeFileName(path);
    if (!path.startsWith(u'/') || bytes.contains('\0'))
        return Result::fromErrno(EINVAL, path);
    QByteArray real;
    if (const int error = realFolder(bytes, real))
        return Result::fromErrno(error, path);
    folder = decodeFileName(real);
    return Result::success();
}

} // namespace fw
