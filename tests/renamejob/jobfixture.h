#pragma once

#include "fakejobhost.h"
#include "mainwindow/folderwalk.h"
#include "naming/renamemode.h"
#include "renamejob/posixfileops.h"
#include "support/rawfiles.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <ostream>

// Readable failure messages for the texts the tests compare.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Everything under a folder: relative path to content, "<dir>" for a folder
// and "<link>" for a symbolic link. Hidden items are listed too, so that a
// temporary file left behind shows.
using Tree = std::map<QString, QByteArray>;

inline Tree treeOf(const QString& root) {
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString rel = QDir(root).relativeFilePath(path);
        if (info.isSymLink())
            tree[rel] = "<link>";
        else if (info.isDir())
            tree[rel] = "<dir>";
        else
            tree[rel] = readBytes(path);
    }
    return tree;
}

inline std::string describe(const Tree& tree) {
    std::string text;
    for (const auto& [path, content] : tree)
        text += path.toStdString() + "=" + content.toStdString() + " ";
    return text;
}

// A batch folder "src" and a target folder "dst" in a fresh temporary folder,
// with a main window stand-in set to the index mode.
class JobFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PosixFileOps ops;
    FakeJobHost host;
    QString src;
    QString dst;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        src = dir.filePath("src");
        dst = dir.filePath("dst");
        ASSERT_TRUE(QDir().mkdir(src));
        ASSERT_TRUE(QDir().mkdir(dst));
        freshHost();
    }

    // A request to place the item at rel (below the temporary folder) in
    // "dst" under the new name.
    PlaceRequest request(Placement placement, const QString& rel, const QString& newName) {
        PlaceRequest r;
        r.placement = placement;
        r.sourcePath = dir.filePath(rel);
        r.targetFolder = dst;
        r.newName = newName;
        return r;
    }

    // A new stand-in in the index mode, as each case of a table starts with.
    void freshHost() {
        host = FakeJobHost();
        host.settings.RenameMenuIndex = "0";
        host.settings.NameNummerFormat = "0";
        host.settings.NameIncrement = 1;
    }

    void put(const QString& rel, const QByteArray& content) {
        const QString path = dir.filePath(rel);
        if (content == "<dir>")
            ASSERT_TRUE(QDir().mkpath(path));
        else
            ASSERT_TRUE(writeBytes(path, content)) << rel.toStdString();
    }
    void arrange(const Tree& tree) {
        for (const auto& [rel, content] : tree)
            put(rel, content);
    }
    void addToBatch(const QString& rel) { host.addFile(dir.filePath(rel)); }
    void addFile(const QString& name, const QByteArray& content) {
        put("src/" + name, content);
        addToBatch("src/" + name);
    }
    // Takes a folder's whole tree into the batch as the subfolder option
    // does, each row with the folder the walk read it from and the inode
    // number its listing gave it; taken runs as each item is taken.
    void walkIntoBatch(const QString& rel,
                       const std::function<void(const QString&)>& taken = nullptr) {
        ASSERT_TRUE(FolderWalk::SubfolderLoop(fw::FolderItem(dir.filePath(rel)),
                                              [&](const FolderWalk::Item& item) {
                                                  const QString path = item.path();
                                                  host.paths << path;
                                                  host.names << item.name();
                                                  host.folders.push_back(item.folder);
                                                  host.listedInodes.resize(host.folders.size() - 1);
                                                  host.listedInodes.push_back(item.listedInode);
                                                  ++host.anzahlDatei;
                                                  if (taken)
                                                      taken(path);
                                              }));
    }
    // Puts the walked rows in the order of that list of their items, as a
    // sort of the window's list may.
    void listInOrder(const QStringList& rels) {
        const QStringList paths = host.paths, names = host.names;
        const std::vector<fw::FolderTrail> trails = host.folders;
        const std::vector<ino_t> inodes = host.listedInodes;
        ASSERT_EQ(rels.size(), paths.size());
        for (qsizetype i = 0; i < rels.size(); ++i) {
            const qsizetype from = paths.indexOf(dir.filePath(rels[i]));
            ASSERT_GE(from, 0) << rels[i].toStdString();
            host.paths[i] = paths[from];
            host.names[i] = names[from];
            host.folders[size_t(i)] = trails[size_t(from)];
            host.listedInodes[size_t(i)] = inodes[size_t(from)];
        }
    }
    void useNames(const QStringList& names) {
        host.settings.RenameMenuIndex = QString::number(naming::NameListModeNumber);
        host.importList = names;
    }
    void placeInto(Placement placement) {
        host.settings.UseCopyFile = placement == Placement::Copy;
        host.settings.UseMoveFile = placement == Placement::Move;
        host.settings.DefaultTargetFolder = dst;
    }
    // Everything but the two folders themselves.
    Tree tree() const {
        Tree t = treeOf(dir.path());
        t.erase("src");
        t.erase("dst");
        return t;
    }

    bool runJob(FileOps& with) {
        RenameButtonClass job(host, with);
        return job.Run() && runToEnd(job);
    }
    bool runJob() { return runJob(ops); }
    // Marks every row of the journal as lying on a volume that may stop
    // answering, as a job on a card or a network volume journals its rows.
    void journalOnAVolumeThatMayStop() {
        const std::vector<UndoRow> rows = host.journal.rows();
        host.journal.clear();
        for (UndoRow row : rows) {
            if (row.skipped) {
                host.journal.recordSkipped(row.row);
                continue;
            }
            row.identity.volume.changesIdentity = true;
            host.journal.recordPlaced(std::move(row));
        }
    }
    bool runUndo(FileOps& with) {
        UndoJob undo(host, with);
        return undo.Run() && runToEnd(undo);
    }
    bool runUndo() { return runUndo(ops); }
};
