#include "files/reservednames.h"

#include "files/testpoints.h"
#include "files/volumes.h"
#include "framework/core/clock.h"
#include "framework/core/descriptor.h"
#include "framework/core/filenames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fw {

namespace {

// Whether the volume that holds item makes no hard links and refuses the
// kernel's no-replace rename, by its kind. Asked only after a refusal, so a
// look at the volume each time costs nothing worth keeping an answer for.
bool volumeRefusesLinks(const ItemAt& item) {
    const Descriptor fd(
        ::openat(item.folder, item.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    return fd.valid() && refusesLinksAt(fd.get());
}

// A time as one number, which tells which of two times is later.
qint64 nsOf(const struct statx_timestamp& t) {
    return orderedNsOf({time_t(t.tv_sec), long(t.tv_nsec)});
}

QByteArray joined(QByteArrayView folder, QByteArrayView name) {
    return folder.endsWith('/') ? folder.toByteArray() + name.toByteArray()
                                : folder.toByteArray() + '/' + name.toByteArray();
}

// A whole path split into its folder and its name; false where it is no
// whole path, which a note could not find again.
bool splitPath(const QString& path, QByteArray& folder, QByteArray& name) {
    const QByteArray bytes = encodeFileName(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    if (!bytes.startsWith('/') || slash + 1 >= bytes.size())
        return false;
    folder = slash == 0 ? QByteArray("/") : bytes.first(slash);
    name = bytes.sliced(slash + 1);
    return true;
}

// The second half of a rename by link: the old name goes. Where it cannot,
// the link goes again, and only once nothing but the old name is left is
// the note forgotten; otherwise it stays for the next start.
Result finishLinkRename(ItemOps& ops, const ItemAt& from, const ItemAt& to, NoteId note,
                        const QString& fromPath) {
    const int error = ops.removeAt(from, false);
    if (error == 0) {
        forgetNote(note);
        return Result::success();
    }
    if (ops.removeAt(to, false) == 0)
        forgetNote(note);
    return Result::fromErrno(error, fromPath);
}

// Whether two looks at an item found it as it was, by what a volume that
// makes its numbers up keeps of it.
bool looksAlike(const MadeState& a, const MadeState& b) {
    return a.mode == b.mode && a.size == b.size && a.modifiedNs == b.modifiedNs &&
           a.changedNs == b.changedNs;
}

// The coarsest grain a volume keeps an item's times to: two seconds (FAT,
// exFAT).
constexpr qint64 CoarsestTimeGrainNs = 2'000'000'000;

// Whether an item bearing that time was made no later than a time grain
// after the reading of the file clock, as an item made at once after it is.
bool madeSoonAfter(qint64 timeNs, qint64 readingNs) {
    return timeNs <= readingNs || timeNs - readingNs <= CoarsestTimeGrainNs;
}

// Whether the failure of a call that makes an item (a hard link, an
// exclusive create) says for sure that nothing was made. Any other may have
// taken only the answer: a volume gone away as it made the item, say.
bool madeNothing(int error) {
    switch (error) {
    case EEXIST:
    case ENOENT:
    case EPERM:
    case EACCES:
    case EXDEV:
    case EMLINK:
    case EROFS:
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP:
    case ENOSPC:
    case EDQUOT:
        return true;
    default:
        return false;
    }
}

// Whether two files hold the very same bytes, read to their ends a slice at
// each step, as a video of gigabytes on a network volume takes long to
// read: 0 where they do, ENODATA where a holds the first bytes of b and no
// more, ESTALE where they differ otherwise, or the error that kept them
// from being read.
Steps compareBytesSteps(ItemAt a, ItemAt b, int& outcome) {
    const Descriptor first(
        ::openat(a.folder, a.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    outcome = first.valid() ? 0 : errno;
    const Descriptor second(
        ::openat(b.folder, b.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (outcome == 0 && !second.valid())
        outcome = errno;
    if (outcome != 0)
        co_return;
    constexpr qsizetype Slice = 1 << 18;
    QByteArray x(Slice, '\0'), y(Slice, '\0');
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(first.get(), x.data(), Slice, at);
        const ssize_t m = n > 0 ? ::pread(second.get(), y.data(), size_t(n), at) : 0;
        if (n < 0 || m < 0) {
            outcome = errno ? errno : EIO;
            co_return;
        }
        if (n == 0) {
            const ssize_t more = ::pread(second.get(), y.data(), 1, at);
            outcome = more < 0 ? (errno ? errno : EIO) : more == 0 ? 0 : ENODATA;
            co_return;
        }
        if (m != n || std::memcmp(x.constData(), y.constData(), size_t(n)) != 0) {
            outcome = ESTALE;
            co_return;
        }
        at += n;
        co_yield Step{};
    }
}

// Compares the bytes of two files that looks found as aWas and bWas (see
// compareBytesSteps()), then looks at them again: either may have been
// written to while its bytes were read, and then told nothing either way
// (EAGAIN: they are to be compared at a later look).
Steps compareStillSteps(ItemOps& ops, ItemAt a, MadeState aWas, ItemAt b, MadeState bWas,
                        int& outcome) {
    Steps comparing = compareBytesSteps(a, b, outcome);
    while (comparing.next())
        co_yield Step{};
    if (outcome != 0 && outcome != ESTALE && outcome != ENODATA)
        co_return;
    MadeState aNow, bNow;
    if (const int error = ops.lookAt(a, aNow); error != 0)
        outcome = error;
    else if (const int again = ops.lookAt(b, bNow); again != 0)
        outcome = again;
    else if (!looksAlike(aNow, aWas) || !looksAlike(bNow, bWas))
        outcome = EAGAIN;
}

} // namespace

int ItemOps::lookAt(const ItemAt& item, MadeState& out) {
    const char* name = item.name.constData();
    struct statx stx {};
    if (::statx(item.folder, name, AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH),
                STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME |
                    STATX_NLINK | STATX_BTIME,
                &stx) != 0)
        return errno;
    out.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    out.inode = stx.stx_ino;
    out.mode = stx.stx_mode;
    out.size = qint64(stx.stx_size);
    out.modifiedNs = nsOf(stx.stx_mtime);
    out.changedNs = nsOf(stx.stx_ctime);
    out.links = stx.stx_nlink;
    out.bornNs = (stx.stx_mask & STATX_BTIME) ? nsOf(stx.stx_btime) : 0;
    return 0;
}

int ItemOps::renameExclusiveAt(const ItemAt& from, const ItemAt& to) {
    return ::renameat2(from.folder, from.name.constData(), to.folder, to.name.constData(),
                       RENAME_NOREPLACE) == 0
               ? 0
               : errno;
}

int ItemOps::makeEmptyAt(const ItemAt& item, bool folder, MadeState& made) {
    const char* name = item.name.constData();
    if (folder) {
        if (::mkdirat(item.folder, name, 0777) != 0)
            return errno;
        const int error = lookAt(item, made);
        if (error != 0)
            ::unlinkat(item.folder, name, AT_REMOVEDIR);
        return error;
    }
    Descriptor fd(
        ::openat(item.folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return errno;
    int error = lookAt({fd.get(), {}}, made);
    if (error == 0 && fd.close() != 0)
        error = errno ? errno : EIO;
    // An item the caller cannot know as its own is not left: it is still
    // empty.
    if (error != 0)
        ::unlinkat(item.folder, name, 0);
    return error;
}

int ItemOps::renameOverAt(const ItemAt& from, const ItemAt& to, const PlaceholderMark& ours) {
    MadeState now;
    if (lookAt(to, now) != 0 || !isOurPlaceholder(now, ours))
        return EEXIST;
    return ::renameat(from.folder, from.name.constData(), to.folder, to.name.constData()) == 0
               ? 0
               : errno;
}

int ItemOps::linkAt(const ItemAt& from, const ItemAt& to) {
    return ::linkat(from.folder, from.name.constData(), to.folder, to.name.constData(), 0) == 0
               ? 0
               : errno;
}

int ItemOps::removeAt(const ItemAt& item, bool folder) {
    return ::unlinkat(item.folder, item.name.constData(), folder ? AT_REMOVEDIR : 0) == 0 ? 0
                                                                                          : errno;
}

ItemOps& ItemOps::system() {
    static ItemOps ops;
    return ops;
}

bool placeholderGone(int removal) {
    return removal == 0 || removal == ENOENT || removal == ESTALE;
}

bool cannotPromiseNoReplace(const ItemAt& item, int error) {
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
        return true;
    return error == EPERM && volumeRefusesLinks(item);
}

bool isOurPlaceholder(const MadeState& now, const PlaceholderMark& ours) {
    if (S_ISDIR(now.mode) != ours.folder || !(S_ISDIR(now.mode) || S_ISREG(now.mode)) ||
        (!S_ISDIR(now.mode) && now.size != 0))
        return false;
    // Made no earlier than the note: where the volume keeps when an item was
    // made, by that, as a user's item made before may have been written to,
    // emptied or touched since; else by its times of change.
    if (ours.notedNs != 0 && !(mayBeMadeSince(now.modifiedNs, ours.notedNs) &&
                               mayBeMadeSince(now.changedNs, ours.notedNs) &&
                               (now.bornNs == 0 || mayBeMadeSince(now.bornNs, ours.notedNs))))
        return false;
    // Noted only as about to be made, the placeholder may never have been
    // made at all: an empty item the user made under its name later is not
    // it. Ours was made at once after the note, so its times lie within the
    // coarsest grain a volume keeps them to, unless the volume carried out
    // the call that made it only once it answered again, after the end.
    if (!ours.made && ours.notedNs != 0 && !ours.madeLate &&
        !(madeSoonAfter(now.modifiedNs, ours.notedNs) &&
          madeSoonAfter(now.changedNs, ours.notedNs)))
        return false;
    if (!ours.made || ours.numbersMadeUp)
        return true;
    const MadeState& made = ours.state;
    return now.device == made.device && now.inode == made.inode &&
           now.modifiedNs == made.modifiedNs && now.changedNs == made.changedNs;
}

namespace {

// The descriptor of the folder the item lies in, where the item is named
// in it by its own name; else none.
int folderOf(const ItemAt& item) {
    return item.folder >= 0 && !item.name.contains('/') ? item.folder : -1;
}

} // namespace

int removePlaceholderAt(ItemOps& ops, const ItemAt& item, const PlaceholderMark& ours) {
    MadeState now;
    if (const int error = ops.lookAt(item, now); error != 0)
        return error;
    if (!isOurPlaceholder(now, ours))
        return ESTALE;
    const int error = ops.removeAt(item, S_ISDIR(now.mode));
    // A folder that something was put into since is no placeholder any more.
    return error == ENOTEMPTY || error == EEXIST ? ESTALE : error;
}

Reserved renameThroughPlaceholder(ItemOps& ops, const ItemAt& from, const ItemAt& to,
                                  QByteArrayView folderPath, QByteArrayView name, bool asFolder,
                                  bool numbersMadeUp) {
    PlaceholderMark mark;
    const NoteId note = notePlaceholder(folderPath, name, asFolder, mark, folderOf(to));
    if (note == 0)
        return {Reserved::Noting, errno ? errno : EIO, false};
    mark.numbersMadeUp = numbersMadeUp;
    if (const int error = ops.makeEmptyAt(to, asFolder, mark.state); error != 0) {
        // A card pulled out as the placeholder was made may have made it
        // all the same: its note stays for the start that finds it again.
        const bool left = !madeNothing(error);
        if (!left)
            forgetNote(note);
        return {Reserved::Making, error, left};
    }
    killPointForTests("placeholder-made");
    Reserved done;
    // Noted as made, it is known by its number too where the volume keeps
    // them; should that note fail, the placeholder goes again at once. Where
    // the volume makes its numbers up, the note taken before the making is
    // all that tells it (isOurPlaceholder()), and it is written only once.
    if (numbersMadeUp || notePlaceholderMade(note, mark.state)) {
        mark.made = true;
        killPointForTests("placeholder");
        const int error = ops.renameOverAt(from, to, mark);
        if (error == 0) {
            forgetNote(note);
            return done;
        }
        done = {Reserved::Renaming, error, false};
    } else {
        done = {Reserved::NotingMade, errno ? errno : EIO, false};
    }
    if (placeholderGone(removePlaceholderAt(ops, to, mark)))
        forgetNote(note);
    else
        done.placeholderLeft = true;
    return done;
}

Result renameNoReplaceAt(const ItemAt& from, const ItemAt& to, const QString& fromPath,
                         const QString& toPath, ItemOps& ops, bool* flagRefused) {
    if (!flagRefused || !*flagRefused) {
        const int error = ops.renameExclusiveAt(from, to);
        if (error == 0)
            return Result::success();
        if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
            return Result::fromErrno(cannotPromiseNoReplace(from, error) ? EOPNOTSUPP : error,
                                     toPath);
        if (flagRefused)
            *flagRefused = true;
    }
    // File systems without the flag: a hard link fails on a taken name just
    // as well, and only then is the old name let go. A folder takes no link
    // anywhere. Noted first: a kill, or a connection lost, between the link
    // and the removal would leave the item under both names.
    QByteArray folder, name, fromFolder, fromName;
    if (!splitPath(toPath, folder, name) || !splitPath(fromPath, fromFolder, fromName))
        return Result::fromErrno(EOPNOTSUPP, toPath);
    const NoteId note =
        noteLink(folder, name, joined(fromFolder, fromName), folderOf(to), folderOf(from));
    if (note == 0)
        return Result::fromErrno(errno ? errno : EIO,
                                 toPath + QStringLiteral(": what a kill would leave here could "
                                                         "not be noted in the Preferences folder"));
    if (const int error = ops.linkAt(from, to); error != 0) {
        // A connection lost as the link was made may have taken only its
        // answer: the note stays for the next start unless the error says
        // that no link was made.
        if (madeNothing(error))
            forgetNote(note);
        MadeState source;
        const bool folder = error == EPERM && ops.lookAt(from, source) == 0 && S_ISDIR(source.mode);
        return Result::fromErrno(folder || cannotPromiseNoReplace(from, error) ? EOPNOTSUPP : error,
                                 toPath);
    }
    killPointForTests("linked");
    return finishLinkRename(ops, from, to, note, fromPath);
}

int renameNeverReplacingAt(ItemOps& ops, int folder, QByteArrayView folderPath,
                           const QByteArray& name, const QByteArray& newName) {
    const ItemAt from{folder, name};
    const ItemAt to{folder, newName};
    const Result r = renameNoReplaceAt(from, to, decodeFileName(joined(folderPath, name)),
                                       decodeFileName(joined(folderPath, newName)), ops);
    if (r || r.errorCode != EOPNOTSUPP)
        return r.errorCode;
    MadeState source;
    if (const int error = ops.lookAt(from, source); error != 0)
        return error;
    return renameThroughPlaceholder(ops, from, to, folderPath, newName, S_ISDIR(source.mode),
                                    volumeKindAt(folder).numbersMadeUp)
        .error;
}

int putBackAt(ItemOps& ops, int folder, QByteArrayView folderPath, const QByteArray& name,
              const QByteArray& ownName) {
    const int error = renameNeverReplacingAt(ops, folder, folderPath, name, ownName);
    if (error != EEXIST)
        return error;
    MadeState aside;
    if (const int looked = ops.lookAt({folder, name}, aside); looked != 0)
        return looked;
    // An empty item under the own name is what a kill leaves there most
    // often: the placeholder of the item's new name, which a change of
    // letter case shares with its own name. Its notes may be in another
    // user's Preferences folder, or on another computer; whoever it was,
    // taking it over loses no byte. The look and the rename are as close as
    // a volume without a no-replace rename lets them be (ItemOps::renameOverAt).
    PlaceholderMark anyEmpty;
    anyEmpty.folder = S_ISDIR(aside.mode);
    const int over = ops.renameOverAt({folder, name}, {folder, ownName}, anyEmpty);
    // A folder that something was put into since holds data.
    return over == ENOTEMPTY ? EEXIST : over;
}

Steps undoExtraLinkSteps(ItemOps& ops, ItemAt link, ItemAt item, int& result) {
    MadeState a, b;
    if (result = ops.lookAt(link, a); result != 0)
        co_return;
    if (result = ops.lookAt(item, b); result != 0)
        co_return;
    result = ESTALE;
    if (!S_ISREG(a.mode) || !S_ISREG(b.mode))
        co_return;
    if (!volumeKindAt(link.folder).numbersMadeUp) {
        if (a.device == b.device && a.inode == b.inode && a.links == 2 && b.links == 2)
            result = ops.removeAt(link, false);
        co_return;
    }
    // Here the two names tell nothing of being one item but their size,
    // times and bytes. A copy of the item made with its times kept looks
    // just the same: where a kill or a lost connection took the link's
    // answer, and the user then put such a copy under the new name, that
    // name goes. Its bytes are the item's own, under its old name: nothing
    // that the copy held is lost.
    if (!looksAlike(a, b))
        co_return;
    int compared = 0;
    Steps comparing = compareStillSteps(ops, link, a, item, b, compared);
    while (comparing.next())
        co_yield Step{};
    result = compared == 0                               ? ops.removeAt(link, false)
             : compared == ESTALE || compared == ENODATA ? ESTALE
                                                         : compared;
}

int undoExtraLinkAt(ItemOps& ops, const ItemAt& link, const ItemAt& item) {
    int result = 0;
    undoExtraLinkSteps(ops, link, item, result).finish();
    return result;
}

Steps finishMoveSteps(ItemOps& ops, ItemAt copy, ItemAt source, MadeState noted, int& result) {
    MadeState was, made;
    if (result = ops.lookAt(source, was); result != 0)
        co_return;
    if (result = ops.lookAt(copy, made); result != 0)
        co_return;
    result = ESTALE;
    // Two names of one item (a folder mounted twice) would hold the same
    // bytes: the source is then the copy itself.
    if (!S_ISREG(was.mode) || !S_ISREG(made.mode) || was.size != noted.size ||
        was.modifiedNs != noted.modifiedNs ||
        (was.device == made.device && was.inode == made.inode))
        co_return;
    int compared = 0;
    Steps comparing = compareStillSteps(ops, copy, made, source, was, compared);
    while (comparing.next())
        co_yield Step{};
    // Our copy takes its name only once it is whole: anything else under
    // that name is someone else's, and stays.
    if (compared != 0) {
        result = compared == ENODATA ? ESTALE : compared;
        co_return;
    }
    result = ops.removeAt(source, false);
}

} // namespace fw
