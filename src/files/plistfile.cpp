#include "files/plistfile.h"

#include <cerrno>

namespace fw {

Result writePlist(const FolderItem& file, const PlistPairs& pairs) {
    if (file.isNull())
        return Result::success();
    // A file no reader could load again would lose every setting in it; the
    // old file stays instead and the caller is told.
    for (const auto& [key, value] : pairs) {
        if (!fitsXml(key) || !fitsXml(value))
            return Result::failure(EILSEQ, QStringLiteral("The value of \"%1\" holds characters "
                                                          "a preset file cannot hold.")
                                               .arg(key));
    }
    // A file reached through a link is marked where the link leads: the link
    // itself can carry no user attributes.
    const FolderItem target = file.followingLinks();
    Result written = target.writeTextAtomically(plistText(pairs));
    if (written)
        target.setMacTypeAndCreator(QStringLiteral("TEXT"), QStringLiteral("dARA"));
    return written;
}

} // namespace fw
