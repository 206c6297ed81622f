/*
 * Records, before a hidden item is made or a file moved, what a kill would leave behind, and
 * forgets the record once it no longer applies. SetAside and PartMade share the note handling of
 * their base, while Move holds its note for its own lifetime.
 */
#include "renamejob/notedleftovers.h"
#include "renamejob/placingnames.h"

#include "files/volumes.h"
#include "framework/core/descriptor.h"
#include "framework/core/filenames.h"

#include <cerrno>
#include <fcntl.h>

using namespace placing;

namespace noted {

// With error 0, errno must still be that of the failed call; EIO stands in when it is 0 too, so
// the result is a failure.
fw::Result notNoted(const QString& path, int error) {
    if (error == 0)
        error = errno ? errno : EIO;
    return fw::Result::fromErrno(
        error, path + QStringLiteral(": what a kill would leave here could not be noted in the "
                                     "Preferences folder"));
}

// The earlier note is checked first, while path_ still holds the name it belongs to.
fw::Result SetAside::take(const QString& aside, const QString& ownPath) {
    forgetOnceGone();
    path_ = aside;
    note_ = fw::noteSetAside(fw::encodeFileName(folderOf(aside)), fw::encodeFileName(nameIn(aside)),
                             fw::encodeFileName(nameIn(ownPath)));
    return note_ != 0 ? fw::Result::success() : notNoted(aside);
}

void Note::drop() {
    fw::forgetNote(note_);
    note_ = 0;
}

// Only ENOENT proves the name gone; after any other error the note is kept.
void Note::forgetOnceGone() {
    FileIdentity there;
    if (note_ != 0 && ops_.identity(path_, there).errorCode == ENOENT)
        drop();
}

// Where the note cannot be written, a copy may still be built where the
// next sweep of its folder takes what a kill leaves of it.
fw::Result PartMade::take(const QString& path) {
    forgetOnceGone();
    path_ = path;
    note_ = fw::notePartMade(fw::encodeFileName(folderOf(path)), fw::encodeFileName(nameIn(path)));
    if (note_ != 0)
        return fw::Result::success();
    // Saved at once, since the calls below may overwrite errno before notNoted() reports it.
    const int error = errno;
    const fw::Descriptor folder(
        ::open(fw::encodeFileName(folderOf(path)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return folder.valid() && fw::locksReachEveryUser(folder.get()) ? fw::Result::success()
                                                                   : notNoted(path, error);
}

void Move::take(const QString& sourcePath, const FileIdentity& source, const QString& copyPath) {
    fw::MadeState state;
    state.size = source.size;
    state.modifiedNs = source.modifiedNs;
    note_ =
        fw::noteMove(fw::encodeFileName(folderOf(copyPath)), fw::encodeFileName(nameIn(copyPath)),
                     fw::encodeFileName(sourcePath), state);
}

} // namespace noted
