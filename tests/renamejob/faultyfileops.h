#pragma once

#include "renamejob/fileops.h"

#include <cerrno>
#include <cstring>
#include <functional>

// Passes every operation to the real file system, except that the n-th one
// (counted from 1 over all operations), or the first of the kind named by
// failFirst, fails with the chosen error and changes nothing. `before` runs
// ahead of every operation, with the operation's name and the path it names,
// for a test that changes the disk at a chosen moment.
class FaultyFileOps : public FileOps {
public:
    explicit FaultyFileOps(FileOps& real) : real_(real) {}

    int calls = 0;
    int failAt = 0;
    int error = EIO;
    const char* failFirst = nullptr;
    QStringList log;
    std::function<void(const QString& op, const QString& path)> before;

    void keepFoldersOpen(bool keep) override { real_.keepFoldersOpen(keep); }
    fw::Result holdFolder(const QString& p, const fw::FolderTrail& expected,
                          fw::FolderId& seen) override {
        return hit("holdFolder", p) ? fail(p) : real_.holdFolder(p, expected, seen);
    }
    void enterTree(const QString& top) override { real_.enterTree(top); }
    fw::Result identity(const QString& p, FileIdentity& out) override {
        return hit("identity", p) ? fail(p) : real_.identity(p, out);
    }
    fw::Result folderAndAbove(const QString& p, std::vector<FileIdentity>& chain) override {
        return hit("folderAndAbove", p) ? fail(p) : real_.folderAndAbove(p, chain);
    }
    fw::Result renameNoReplace(const QString& a, const QString& b) override {
        return hit("renameNoReplace", b) ? fail(b) : real_.renameNoReplace(a, b);
    }
    fw::Result exchange(const QString& a, const QString& b) override {
        return hit("exchange", b) ? fail(b) : real_.exchange(a, b);
    }
    fw::Result renameOverPlaceholder(const QString& a, const QString& b,
                                     const FileIdentity& placeholder) override {
        return hit("renameOverPlaceholder", b) ? fail(b)
                                               : real_.renameOverPlaceholder(a, b, placeholder);
    }
    fw::Result renameReplacing(const QString& a, const QString& b) override {
        return hit("renameReplacing", b) ? fail(b) : real_.renameReplacing(a, b);
    }
    fw::Steps copyFileSteps(QString a, QString b, FileIdentity& made, fw::Result& result) override {
        if (hit("copyFile", b))
            return failed(b, result);
        return real_.copyFileSteps(a, b, made, result);
    }
    fw::Steps copyFileUnnamedSteps(QString a, QString b, QDateTime modified, FileIdentity& made,
                                   fw::Result& result) override {
        if (hit("copyFileUnnamed", b))
            return failed(b, result);
        return real_.copyFileUnnamedSteps(a, b, modified, made, result);
    }
    fw::Result syncFile(const QString& p) override {
        return hit("syncFile", p) ? fail(p) : real_.syncFile(p);
    }
    fw::Result makeFolder(const QString& p, FileIdentity& made) override {
        return hit("makeFolder", p) ? fail(p) : real_.makeFolder(p, made);
    }
    fw::Result makeFile(const QString& p, FileIdentity& made) override {
        return hit("makeFile", p) ? fail(p) : real_.makeFile(p, made);
    }
    fw::Result removeFolder(const QString& p) override {
        return hit("removeFolder", p) ? fail(p) : real_.removeFolder(p);
    }
    fw::Result removeFile(const QString& p) override {
        return hit("removeFile", p) ? fail(p) : real_.removeFile(p);
    }
    fw::Steps removeFileSteps(QString p, fw::Result& result) override {
        if (hit("removeFile", p))
            return failed(p, result);
        return real_.removeFileSteps(p, result);
    }
    fw::Result listFolder(const QString& p, QStringList& names) override {
        return hit("listFolder", p) ? fail(p) : real_.listFolder(p, names);
    }
    fw::Result setModificationDate(const QString& p, const QDateTime& when) override {
        return hit("setModificationDate", p) ? fail(p) : real_.setModificationDate(p, when);
    }
    QDateTime creationDate(const QString& p) override { return real_.creationDate(p); }
    QDateTime modificationDate(const QString& p) override { return real_.modificationDate(p); }

private:
    bool hit(const char* op, const QString& path) {
        ++calls;
        log << QString::fromLatin1(op) + u' ' + path;
        if (before)
            before(QString::fromLatin1(op), path);
        if (failFirst && std::strcmp(op, failFirst) == 0) {
            failFirst = nullptr;
            return true;
        }
        return calls == failAt;
    }
    fw::Result fail(const QString& path) { return fw::Result::fromErrno(error, path); }
    fw::Steps failed(const QString& path, fw::Result& result) {
        result = fail(path);
        return {};
    }

    FileOps& real_;
};

// Two file systems: "src" and "dst" lie on different ones, so that renames
// between them fail as they do across devices.
class TwoDeviceOps : public FaultyFileOps {
public:
    TwoDeviceOps(FileOps& real, QString dst) : FaultyFileOps(real), dst_(std::move(dst)) {}
    fw::Result renameNoReplace(const QString& a, const QString& b) override {
        return crosses(a, b) ? fw::Result::failure(EXDEV, b) : FaultyFileOps::renameNoReplace(a, b);
    }
    fw::Result exchange(const QString& a, const QString& b) override {
        return crosses(a, b) ? fw::Result::failure(EXDEV, b) : FaultyFileOps::exchange(a, b);
    }

private:
    bool crosses(const QString& a, const QString& b) const {
        return a.startsWith(dst_ + u'/') != b.startsWith(dst_ + u'/');
    }
    QString dst_;
};
