#pragma once

#include "renamejob/fileops.h"

#include "files/openfolders.h"
#include "files/volumes.h"

#include <memory>
#include <vector>

// The file operations on the real file system.
class PosixFileOps : public FileOps {
public:
    void keepFoldersOpen(bool keep) override;
    fw::Result holdFolder(const QString& folder, const fw::FolderTrail& expected,
                          fw::FolderId& seen) override;
    int openFolderByTrail(const QString& folder, const fw::FolderTrail& trail) override;
    void enterTree(const QString& top) override;
    fw::Result identity(const QString& path, FileIdentity& out) override;
    fw::Result folderAndAbove(const QString& folder, std::vector<FileIdentity>& chain) override;
    fw::Result renameNoReplace(const QString& from, const QString& to) override;
    bool renameEnds(const QString& from, const QString& to, fw::ItemAt& a, fw::ItemAt& b) override;
    bool itemsAt(const QString& from, const QString& to, fw::ItemAt& a, fw::ItemAt& b) override;
    fw::Result exchange(const QString& a, const QString& b) override;
    fw::Result renameReplacing(const QString& from, const QString& to) override;
    fw::Steps copyFileSteps(QString from, QString to, FileIdentity& made,
                            fw::Result& result) override;
    fw::Steps copyFileUnnamedSteps(QString from, QString to, timespec modified, FileIdentity& made,
                                   fw::Result& result) override;
    fw::Result syncFile(const QString& path) override;
    fw::Result makeFolder(const QString& path, FileIdentity& made) override;
    fw::Result removeFolder(const QString& path) override;
    fw::Result removeFile(const QString& path) override;
    fw::Steps removeFileSteps(QString path, fw::Result& result) override;
    fw::Result listFolder(const QString& path, QStringList& names) override;
    fw::Result setModificationDate(const QString& path, const timespec& when) override;
    timespec creationDate(const QString& path) override;
    timespec modificationDate(const QString& path) override;
    fw::Result identityAndDates(const QString& path, FileIdentity& out, timespec& created,
                                timespec& modified) override;
    fw::Result identityIn(const TreeItem& item, FileIdentity& out) override;
    fw::Result makeFolderIn(const TreeItem& item, FileIdentity& made) override;
    fw::Steps copyFileStepsIn(TreeItem from, TreeItem to, FileIdentity& made,
                              fw::Result& result) override;
    fw::Result syncFileIn(const TreeItem& item) override;
    fw::Result listFolderIn(const TreeItem& item, QStringList& names) override;
    fw::Result removeFolderIn(const TreeItem& item) override;
    fw::Steps removeFileStepsIn(TreeItem item, fw::Result& result) override;

private:
    // Runs an operation on two items once both are found, or says which one
    // could not be.
    template <typename Operation>
    fw::Result atBoth(const QString& a, const QString& b, Operation operation);

    // Fills in what the item's volume keeps (see FileIdentity): its kind,
    // and the item's file handle where the volume keeps no birth times.
    void completeIdentity(const fw::ItemAt& item, FileIdentity& out);
    // Whether the volume of the kept folder that holds item refused the
    // kernel's no-replace rename already (fw::refusedBefore()): a rename
    // there then goes by a hard link at once.
    bool refusedFlagIn(const fw::ItemAt& item);
    bool itemsAt(const QString& from, const QString& to, fw::ItemAt& a, fw::ItemAt& b,
                 bool onlyWhereFlagKept);
    void noteFlagRefusedIn(const fw::ItemAt& item);
    // The volume of the kept folder that holds item; false for an item named
    // by its whole path, which may lie on whatever is mounted at that path
    // by the next call. A kept folder stays on the volume it was opened on,
    // so the one met last is remembered: each is looked at once while kept.
    bool keptFolderVolume(const fw::ItemAt& item, fw::VolumeAt& volume);

    // What the volume the item was found on keeps, asked once per volume
    // while volumes are known once (fw::VolumesKnownOnce), and at every look
    // otherwise: a device's number may name another volume once the first is
    // gone.
    static fw::VolumeKind kindOf(const fw::ItemAt& item, const fw::VolumeAt& volume);

    fw::OpenFolders folders_;
    std::weak_ptr<const int> lastFolder_;
    fw::VolumeAt lastFolderVolume_;
};
