#include "files/trailwalk.h"

#include "framework/core/filenames.h"

#include <QStringView>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fw {

namespace {

// Where the path ends once its last `names` names are taken off: the slash
// before the first of them; -1 where it holds fewer, or an empty one, or
// nothing would be left before them (as openFolderByTrail() counts levels).
qsizetype endWithout(QStringView path, qsizetype names) {
    qsizetype end = path.size();
    for (qsizetype i = 0; i < names; ++i) {
        const qsizetype slash = path.left(end).lastIndexOf(u'/');
        if (slash <= 0 || slash == end - 1)
            return -1;
        end = slash;
    }
    return end;
}

int failWith(int error) {
    errno = error;
    return -1;
}

} // namespace

void TrailWalk::reset() {
    levels_.reset();
    given_.reset();
    path_.clear();
    trail_ = {};
}

int TrailWalk::open(const QString& folder, const FolderTrail& trail) {
    if (trail.levels() < 2)
        return openFolderByTrail(folder, trail);
    qsizetype from = -1;
    const qsizetype kept = levelsToKeep(folder, trail, from);
    if (kept == 0)
        return fromGivenFolder(folder, trail);
    // The lowest level kept is opened again where it was let go, and must be
    // the very folder it was.
    if (!levels_->leaveTo(std::size_t(kept - 1)))
        return fromGivenFolder(folder, trail);
    return goDown(folder, trail, kept, from);
}

qsizetype TrailWalk::levelsToKeep(const QString& folder, const FolderTrail& trail,
                                  qsizetype& end) const {
    if (!levels_)
        return 0;
    const qsizetype levels = trail.levels();
    const qsizetype before = trail_.levels();
    // The lowest level in common is opened again, not kept: that finds out
    // whether it is still the folder of its name in the level above.
    const qsizetype kept = std::min(trail.levelsInCommon(trail_), levels) - 1;
    if (kept < 1)
        return 0;
    end = endWithout(folder, levels - kept);
    if (end < 0 || end != endWithout(path_, before - kept) ||
        QStringView(folder).left(end) != QStringView(path_).left(end))
        return 0;
    return kept;
}

int TrailWalk::fromGivenFolder(const QString& folder, const FolderTrail& trail) {
    reset();
    const qsizetype end = endWithout(folder, trail.levels() - 1);
    if (end < 0)
        return failWith(ESTALE);
    const int fd = ::open(encodeFileName(QStringView(folder).left(end)).constData(),
                          O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    FolderId id;
    if (!folderIdOf(fd, id) || !id.isStill(trail.level(0))) {
        const int error = id.inode == 0 ? errno : ESTALE;
        ::close(fd);
        return failWith(error);
    }
    given_ = std::make_unique<Descriptor>(fd);
    levels_ = std::make_unique<LevelStack>(fd);
    return goDown(folder, trail, 1, end);
}

int TrailWalk::goDown(const QString& folder, const FolderTrail& trail, qsizetype kept,
                      qsizetype from) {
    const QStringView path(folder);
    qsizetype at = from;
    int error = 0;
    for (const FolderId& expected : trail.fromTop(kept)) {
        const qsizetype slash = path.indexOf(u'/', at + 1);
        const qsizetype end = slash < 0 ? path.size() : slash;
        const QByteArray name = encodeFileName(path.mid(at + 1, end - at - 1));
        if (name.isEmpty() || name == "." || name == "..") {
            error = EINVAL;
            break;
        }
        if (levels_->enter(name, O_PATH) < 0) {
            error = errno;
            break;
        }
        if (!levels_->id().isStill(expected)) {
            levels_->leave();
            error = ESTALE;
            break;
        }
        at = end;
    }
    // What is open is kept for the next folder, as far as it goes.
    const qsizetype open = qsizetype(levels_->depth()) + 1;
    trail_ = open == trail.levels() ? trail : trail.first(open);
    path_ = at == path.size() ? folder : folder.left(at);
    if (error != 0)
        return failWith(error);
    int fd = ::fcntl(levels_->fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
        levels_->letGoAllButDeepest();
        fd = ::fcntl(levels_->fd(), F_DUPFD_CLOEXEC, 0);
    }
    return fd;
}

} // namespace fw
