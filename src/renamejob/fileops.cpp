/*
 * Tells whether two looks at an item on disk found the same one, and builds some file operations
 * out of others. An identity recorded after an operation carries the kind of evidence its volume
 * can give, and later comparisons go by that. Operations on a tree item turn it into a path and
 * hand that to the operation of the same purpose that takes paths.
 */
#include "renamejob/fileops.h"

#include "framework/core/clock.h"
#include "framework/core/filenames.h"

#include <algorithm>
#include <sys/stat.h>

bool FileIdentity::sameItem(const FileIdentity& other) const {
    // The enumerators' order matters: the larger is the evidence to go by, so a record marked
    // ChangeTime against a fresh look marked Number still compares change times.
    const KnownBy by = std::max(knownBy, other.knownBy);
    if (by == KnownBy::WhatIsKept)
        return sameByWhatIsKept(other);
    return sameByNumber(other) && (by != KnownBy::ChangeTime || changedNs == other.changedNs);
}

bool FileIdentity::sameByNumber(const FileIdentity& other) const {
    return fw::SameItemOnDisk(*this, other) &&
           (handle == 0 || other.handle == 0 || handle == other.handle) &&
           !madeSinceListing(other) && !other.madeSinceListing(*this);
}

bool FileIdentity::sameByWhatIsKept(const FileIdentity& other) const {
    // A birth time of 0 is unknown and rules nothing out. A folder's size and date follow its
    // contents, so they are not compared.
    return device == other.device && (mode & S_IFMT) == (other.mode & S_IFMT) &&
           (birthNs == 0 || other.birthNs == 0 || birthNs == other.birthNs) &&
           (isDirectory() || (size == other.size && modifiedNs == other.modifiedNs));
}

bool FileIdentity::madeSinceListing(const FileIdentity& listed) const {
    // Applies only between a listing and a direct look; without a birth time the item counts as
    // made since, hence as another.
    return listed.listedNs != 0 && listedNs == 0 &&
           (birthNs == 0 || fw::mayBeMadeSince(birthNs, listed.listedNs));
}

bool FileIdentity::looksAgainAfterOperation() const {
    return listedNs == 0 && (volume.changesIdentity || (birthNs == 0 && handle == 0));
}

FileIdentity FileIdentity::recordedAfter() const {
    FileIdentity recorded = *this;
    // Made-up numbers are asked about first, since a birth time cannot make them reliable.
    recorded.knownBy = volume.numbersMadeUp          ? KnownBy::WhatIsKept
                       : birthNs == 0 && handle == 0 ? KnownBy::ChangeTime
                                                     : KnownBy::Number;
    return recorded;
}

bool FileIdentity::unchangedSince(const FileIdentity& then) const {
    return sameItem(then) &&
           (isDirectory() ||
            (size == then.size && modifiedNs == then.modifiedNs && changedNs == then.changedNs));
}

fw::Result FileOps::copyFileUnnamed(const QString& from, const QString& to,
                                    const timespec& modified, FileIdentity& made) {
    fw::Result result;
    copyFileUnnamedSteps(from, to, modified, made, result).finish();
    return result;
}

fw::Steps FileOps::removeFileSteps(QString path, fw::Result& result) {
    result = removeFile(path);
    co_return;
}

fw::Result FileOps::identityAndDates(const QString& path, FileIdentity& out, timespec& created,
                                     timespec& modified) {
    fw::Result r = identity(path, out);
    // On failure both dates stay as the caller had them.
    if (r) {
        created = creationDate(path);
        modified = modificationDate(path);
    }
    return r;
}

QString TreeItem::path() const {
    const QString level =
        levels->empty() ? QString() : fw::decodeFileName(levels->pathTo(levels->depth() - 1));
    return name.isEmpty() ? level : level + u'/' + name;
}

fw::ItemAt TreeItem::at() const {
    // An empty name would fail with ENOENT, so "." stands for the level itself.
    return {levels->fd(), name.isEmpty() ? QByteArray(".") : fw::encodeFileName(name)};
}

fw::Result FileOps::identityIn(const TreeItem& item, FileIdentity& out) {
    return identity(item.path(), out);
}

fw::Result FileOps::makeFolderIn(const TreeItem& item, FileIdentity& made) {
    return makeFolder(item.path(), made);
}

fw::Steps FileOps::copyFileStepsIn(TreeItem from, TreeItem to, FileIdentity& made,
                                   fw::Result& result) {
    // Both paths are built now, so the steps do not depend on the levels staying as they are.
    return copyFileSteps(from.path(), to.path(), made, result);
}

fw::Result FileOps::syncFileIn(const TreeItem& item) {
    return syncFile(item.path());
}

fw::Result FileOps::listFolderIn(const TreeItem& item, QStringList& names) {
    return listFolder(item.path(), names);
}

fw::Result FileOps::removeFolderIn(const TreeItem& item) {
    return removeFolder(item.path());
}

fw::Steps FileOps::removeFileStepsIn(TreeItem item, fw::Result& result) {
    return removeFileSteps(item.path(), result);
}
