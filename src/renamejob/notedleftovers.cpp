#include "renamejob/notedleftovers.h"
#include "renamejob/placingnames.h"

#include "framework/core/filenames.h"

#include <cerrno>

using namespace placing;

namespace noted {

fw::Result notNoted(const QString& path, int error) {
    if (error == 0)
        error = errno ? errno : EIO;
    return fw::Result::fromErrno(
        error, path + QStringLiteral(": what a kill would leave here could not be noted in the "
                                     "Preferences folder"));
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
