#pragma once

#include "renamejob/fileops.h"

#include "framework/core/filenames.h"

#include <QFile>

#include <QSet>

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

// Passes every operation to the real file system, except that the n-th one
// (counted from 1 over all operations), the first of the kind named by
// failFirst, or every one on a path of failPaths, fails with the chosen error
// and changes nothing. `before` runs ahead of every operation, with the
// operation's name and the path it names, for a test that changes the disk
// at a chosen moment.
//
// A rename given to the job's queue ("renameQueued", by the path it renames
// to) is counted, logged and decided as it is made ready (renameEnds), on the
// job's own thread and in the order of every other operation; the queue
// carries out that decision in its turn. With refuseThreads no thread can be
// started, as under a task limit.
class FaultyFileOps : public FileOps {
public:
    explicit FaultyFileOps(FileOps& real) : real_(real) {}

    int calls = 0;
    int failAt = 0;
    int error = EIO;
    const char* failFirst = nullptr;
    QSet<QString> failPaths;
    bool refuseThreads = false;
    int threadsStarted = 0;
    QStringList log;
    std::function<void(const QString& op, const QString& path)> before;
    // Runs once a step of a placeholder or of a rename by link is done.
    std::function<void(const QString& op, const QString& path)> after;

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
    bool renameEnds(const QString& a, const QString& b, fw::ItemAt& from, fw::ItemAt& to) override {
        if (!real_.renameEnds(a, b, from, to))
            return false;
        const int decided = hit("renameQueued", b) ? error : 0;
        const std::lock_guard lock(queuedMutex_);
        queued_.push_back({to.folder, to.name, decided});
        return true;
    }
    // On the queue's thread: nothing here but the decision taken as the
    // rename was made ready.
    int renameQueued(const fw::ItemAt& from, const fw::ItemAt& to) override {
        int decided = 0;
        {
            const std::lock_guard lock(queuedMutex_);
            for (auto it = queued_.begin(); it != queued_.end(); ++it)
                if (it->folder == to.folder && it->name == to.name) {
                    decided = it->error;
                    queued_.erase(it);
                    break;
                }
        }
        return decided != 0 ? decided : real_.renameQueued(from, to);
    }
    std::thread startQueueThread(std::function<void()> run) override {
        if (refuseThreads)
            throw std::system_error(EAGAIN, std::generic_category(), "no thread to be had");
        ++threadsStarted;
        return real_.startQueueThread(std::move(run));
    }
    bool itemsAt(const QString& a, const QString& b, fw::ItemAt& from, fw::ItemAt& to) override {
        return real_.itemsAt(a, b, from, to);
    }
    // The steps of a placeholder and of a rename by link, by the names of
    // the operations that stood for them.
    int lookAt(const fw::ItemAt& item, fw::MadeState& out) override {
        return step("identity", pathOf(item), [&] { return real_.lookAt(item, out); });
    }
    int makeEmptyAt(const fw::ItemAt& item, bool folder, fw::MadeState& made) override {
        return step(folder ? "makeFolder" : "makeFile", pathOf(item),
                    [&] { return real_.makeEmptyAt(item, folder, made); });
    }
    int renameOverAt(const fw::ItemAt& from, const fw::ItemAt& to,
                     const fw::PlaceholderMark& ours) override {
        return step("renameOverPlaceholder", pathOf(to),
                    [&] { return real_.renameOverAt(from, to, ours); });
    }
    int linkAt(const fw::ItemAt& from, const fw::ItemAt& to) override {
        return step("link", pathOf(to), [&] { return real_.linkAt(from, to); });
    }
    int removeAt(const fw::ItemAt& item, bool folder) override {
        return step(folder ? "removeFolder" : "removeFile", pathOf(item),
                    [&] { return real_.removeAt(item, folder); });
    }
    fw::Result exchange(const QString& a, const QString& b) override {
        return hit("exchange", b) ? fail(b) : real_.exchange(a, b);
    }
    fw::Result renameReplacing(const QString& a, const QString& b) override {
        return hit("renameReplacing", b) ? fail(b) : real_.renameReplacing(a, b);
    }
    fw::Steps copyFileSteps(QString a, QString b, FileIdentity& made, fw::Result& result) override {
        if (hit("copyFile", b))
            return failed(b, result);
        return thenAfter("copyFile", b, real_.copyFileSteps(a, b, made, result));
    }
    fw::Steps copyFileUnnamedSteps(QString a, QString b, timespec modified, FileIdentity& made,
                                   fw::Result& result) override {
        if (hit("copyFileUnnamed", b))
            return failed(b, result);
        return thenAfter("copyFileUnnamed", b,
                         real_.copyFileUnnamedSteps(a, b, modified, made, result));
    }
    fw::Result syncFile(const QString& p) override {
        return hit("syncFile", p) ? fail(p) : real_.syncFile(p);
    }
    fw::Result makeFolder(const QString& p, FileIdentity& made) override {
        return hit("makeFolder", p) ? fail(p) : real_.makeFolder(p, made);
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
        return thenAfter("removeFile", p, real_.removeFileSteps(p, result));
    }
    fw::Result listFolder(const QString& p, QStringList& names) override {
        return hit("listFolder", p) ? fail(p) : real_.listFolder(p, names);
    }
    fw::Result setModificationDate(const QString& p, const timespec& when) override {
        return hit("setModificationDate", p) ? fail(p) : real_.setModificationDate(p, when);
    }
    // Reading dates never fails; identityAndDates() goes through identity().
    timespec creationDate(const QString& p) override { return real_.creationDate(p); }
    timespec modificationDate(const QString& p) override { return real_.modificationDate(p); }

    // The whole path of an item named in an open folder.
    static QString pathOf(const fw::ItemAt& item) {
        if (item.folder == AT_FDCWD)
            return fw::decodeFileName(item.name);
        const QString folder =
            QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + QString::number(item.folder));
        return folder + u'/' + fw::decodeFileName(item.name);
    }

private:
    template <class Call> int step(const char* op, const QString& path, Call call) {
        if (hit(op, path))
            return error;
        const int answer = call();
        if (after)
            after(QString::fromLatin1(op), path);
        return answer;
    }
    bool hit(const char* op, const QString& path) {
        ++calls;
        log << QString::fromLatin1(op) + u' ' + path;
        if (before)
            before(QString::fromLatin1(op), path);
        bool failing = calls == failAt || failPaths.contains(path);
        if (failFirst && std::strcmp(op, failFirst) == 0) {
            failFirst = nullptr;
            failing = true;
        }
        return failing;
    }
    fw::Result fail(const QString& path) { return fw::Result::fromErrno(error, path); }
    // A call carried out in steps has come back once its last step has.
    fw::Steps thenAfter(const char* op, QString path, fw::Steps steps) {
        while (steps.next())
            co_yield fw::Step{};
        if (after)
            after(QString::fromLatin1(op), path);
    }
    fw::Steps failed(const QString& path, fw::Result& result) {
        result = fail(path);
        return {};
    }

    FileOps& real_;
    struct Queued {
        int folder;
        QByteArray name;
        int error;
    };
    std::mutex queuedMutex_;
    std::deque<Queued> queued_;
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
