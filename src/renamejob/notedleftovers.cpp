#include "renamejob/notedleftovers.h"
#include "renamejob/placingnames.h"

#include "framework/core/filenames.h"

#include <cerrno>

using namespace placing;

namespace noted {

namespace {

fw::Result notNoted(const QString& path) {
    return fw::Result::fromErrno(
        errno ? errno : EIO,
        path + QStringLiteral(": what a kill would leave here could not be noted in the "
                              "Preferences folder"));
}

} // namespace

fw::Result placeholder(const QString& path, fw::NoteId& note) {
    note =
        fw::notePlaceholder(fw::encodeFileName(folderOf(path)), fw::encodeFileName(nameIn(path)));
    return note != 0 ? fw::Result::success() : notNoted(path);
}

fw::Result placeholderMade(fw::NoteId note, const FileIdentity& made, const QString& path) {
    return fw::notePlaceholderMade(note, {made.device, made.inode, made.mode, made.size,
                                          made.modifiedNs, made.changedNs})
               ? fw::Result::success()
               : notNoted(path);
}

fw::Result SetAside::take(const QString& aside, const QString& ownPath) {
    forgetOnceGone();
    aside_ = aside;
    note_ = fw::noteSetAside(fw::encodeFileName(folderOf(aside)), fw::encodeFileName(nameIn(aside)),
                             fw::encodeFileName(nameIn(ownPath)));
    return note_ != 0 ? fw::Result::success() : notNoted(aside);
}

void SetAside::drop() {
    fw::forgetNote(note_);
    note_ = 0;
}

void SetAside::forgetOnceGone() {
    FileIdentity there;
    if (note_ != 0 && ops_.identity(aside_, there).errorCode == ENOENT)
        drop();
}

} // namespace noted
