#pragma once

#include "renamejob/fileops.h"

#include <QDir>

// A volume that takes names differing only in letter case as one, as FAT,
// exFAT, SMB or a casefold folder does, over the real file system: every
// name an operation gives leads to the item of its folder that bears it in
// any case, so that a new name is taken by an item of another case, and the
// old name of a file renamed to another case still reaches it. Its renames
// go through renameNoReplace() alone (no queue), which folds them too.
class CaseBlindOps : public FileOps {
public:
    explicit CaseBlindOps(FileOps& real) : real_(real) {}

    void keepFoldersOpen(bool keep) override { real_.keepFoldersOpen(keep); }
    fw::Result holdFolder(const QString& p, const fw::FolderTrail& expected,
                          fw::FolderId& seen) override {
        return real_.holdFolder(p, expected, seen);
    }
    void enterTree(const QString& top) override { real_.enterTree(at(top)); }
    fw::Result identity(const QString& p, FileIdentity& out) override {
        return real_.identity(at(p), out);
    }
    fw::Result folderAndAbove(const QString& p, std::vector<FileIdentity>& chain) override {
        return real_.folderAndAbove(at(p), chain);
    }
    fw::Result renameNoReplace(const QString& a, const QString& b) override {
        return real_.renameNoReplace(at(a), at(b));
    }
    fw::Result exchange(const QString& a, const QString& b) override {
        return real_.exchange(at(a), at(b));
    }
    bool itemsAt(const QString& a, const QString& b, fw::ItemAt& from, fw::ItemAt& to) override {
        return real_.itemsAt(at(a), at(b), from, to);
    }
    // Items in an open folder are named as itemsAt() found them.
    int lookAt(const fw::ItemAt& item, fw::MadeState& out) override {
        return real_.lookAt(item, out);
    }
    int makeEmptyAt(const fw::ItemAt& item, bool folder, fw::MadeState& made) override {
        return real_.makeEmptyAt(item, folder, made);
    }
    int renameOverAt(const fw::ItemAt& from, const fw::ItemAt& to,
                     const fw::PlaceholderMark& ours) override {
        return real_.renameOverAt(from, to, ours);
    }
    int linkAt(const fw::ItemAt& from, const fw::ItemAt& to) override {
        return real_.linkAt(from, to);
    }
    int removeAt(const fw::ItemAt& item, bool folder) override {
        return real_.removeAt(item, folder);
    }
    fw::Result renameReplacing(const QString& a, const QString& b) override {
        return real_.renameReplacing(at(a), at(b));
    }
    fw::Steps copyFileSteps(QString a, QString b, FileIdentity& made, fw::Result& result) override {
        return real_.copyFileSteps(at(a), at(b), made, result);
    }
    fw::Steps copyFileUnnamedSteps(QString a, QString b, timespec modified, FileIdentity& made,
                                   fw::Result& result) override {
        return real_.copyFileUnnamedSteps(at(a), at(b), modified, made, result);
    }
    fw::Result syncFile(const QString& p) override { return real_.syncFile(at(p)); }
    fw::Result makeFolder(const QString& p, FileIdentity& made) override {
        return real_.makeFolder(at(p), made);
    }
    fw::Result removeFolder(const QString& p) override { return real_.removeFolder(at(p)); }
    fw::Result removeFile(const QString& p) override { return real_.removeFile(at(p)); }
    fw::Result listFolder(const QString& p, QStringList& names) override {
        return real_.listFolder(at(p), names);
    }
    fw::Result setModificationDate(const QString& p, const timespec& when) override {
        return real_.setModificationDate(at(p), when);
    }
    timespec creationDate(const QString& p) override { return real_.creationDate(at(p)); }
    timespec modificationDate(const QString& p) override { return real_.modificationDate(at(p)); }

private:
    // The path of the item the volume finds for that name, or the path as
    // given where its folder holds none.
    static QString at(const QString& path) {
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString folder = path.left(slash), name = path.mid(slash + 1);
        const QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        for (const QString& held : names)
            if (held.compare(name, Qt::CaseInsensitive) == 0)
                return folder + u'/' + held;
        return path;
    }

    FileOps& real_;
};
