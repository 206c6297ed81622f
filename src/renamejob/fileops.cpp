#include "renamejob/fileops.h"

#include "framework/core/clock.h"

bool FileIdentity::sameItem(const FileIdentity& other) const {
    return fw::SameItemOnDisk(*this, other) && !madeSinceListing(other) &&
           !other.madeSinceListing(*this);
}

bool FileIdentity::madeSinceListing(const FileIdentity& listed) const {
    return listed.listedNs != 0 && birthNs != 0 && fw::mayBeMadeSince(birthNs, listed.listedNs);
}

bool FileIdentity::unchangedSince(const FileIdentity& then) const {
    return sameItem(then) &&
           (isDirectory() ||
            (size == then.size && modifiedNs == then.modifiedNs && changedNs == then.changedNs));
}

fw::Result FileOps::copyFileUnnamed(const QString& from, const QString& to,
                                    const QDateTime& modified, FileIdentity& made) {
    fw::Result result;
    copyFileUnnamedSteps(from, to, modified, made, result).finish();
    return result;
}

fw::Steps FileOps::removeFileSteps(QString path, fw::Result& result) {
    result = removeFile(path);
    co_return;
}

fw::Result FileOps::identityAndDates(const QString& path, FileIdentity& out, QDateTime& created,
                                     QDateTime& modified) {
    fw::Result r = identity(path, out);
    if (r) {
        created = creationDate(path);
        modified = modificationDate(path);
    }
    return r;
}
