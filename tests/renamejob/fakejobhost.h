#pragma once

#include "renamejob/jobhost.h"
#include "renamejob/jobtexts.h"
#include "renamejob/renamebuttonclass.h"
#include "renamejob/undojob.h"

#include "files/openfolders.h"
#include "framework/core/errors.h"
#include "framework/core/filenames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <deque>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// A main window stand-in: holds the batch and the settings, records what the
// job shows, and answers its questions from a script (at once, as a user who
// knows the answer would).
class FakeJobHost : public JobHost {
public:
    RenameSettings settings;
    QStringList names;
    QStringList paths;
    QStringList importList;
    QString prefixStamp;
    QString suffixStamp;
    int32_t anzahlDatei = 0;
    UndoJournal journal;
    NamingBlocks blocks;

    std::map<std::pair<int32_t, int>, QString> cells;
    QStringList monitor;
    QStringList messages;
    std::vector<MessageIcon> messageIcons;
    QStringList yesNoQuestions;
    QStringList replaceQuestions;
    QStringList updatedFolders;
    int folderQuestions = 0;
    int scrolls = 0;
    int presetSaves = 0;
    int creatNames = 0;
    int batchClears = 0;
    bool quitRequested = false;
    bool quitEveryRowDone = false;
    bool ready = false;
    bool prefButton = true, undoButton = false, renameButton = true, editUndo = false;
    int prefButtonWrites = 0;
    std::map<StageLamp, bool> lamps;

    QString folderAnswer;
    std::deque<bool> yesNoAnswers;
    std::deque<ReplaceAnswer> replaceAnswers;
    // Runs each time the job gives way to the event loop.
    std::function<void()> paused;
    // Questions left open for the test to answer.
    bool holdAnswers = false;
    fw::Awaitable<bool> heldYesNo;

    // The folder each row's item lay in when it joined, as the intake records
    // it; a row beyond the list has none.
    std::vector<fw::FolderTrail> folders;
    // Each row's inode number as a walk's listing gave it; 0 (or none) where
    // the row was taken without one.
    std::vector<ino_t> listedInodes;

    void addFile(const QString& path) {
        paths << path;
        names << QFileInfo(path).fileName();
        folders.push_back(folderIdOf(path.left(path.lastIndexOf(u'/'))));
        ++anzahlDatei;
    }
    static std::optional<fw::FolderId> folderIdOf(const QString& folder) {
        const int fd =
            ::open(fw::encodeFileName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        fw::FolderId id;
        const bool known = fd >= 0 && fw::folderIdOf(fd, id);
        if (fd >= 0)
            ::close(fd);
        return known ? std::optional(id) : std::nullopt;
    }
    // A row the lists no longer hold is gone, as the main window says.
    static QString rowOf(const QStringList& list, int32_t row) {
        if (row < 0 || row >= list.size())
            throw fw::OutOfBoundsException("file list row " + std::to_string(row) + " is gone");
        return list.at(row);
    }
    QString cell(int32_t row, int column = ListColumn::NewName) const {
        const auto it = cells.find({row, column});
        return it == cells.end() ? QString() : it->second;
    }

    RenameSettings& Settings() override { return settings; }
    QString DateiNameListeArray(int32_t row) const override { return rowOf(names, row); }
    QString DateiPfadListeArray(int32_t row) const override { return rowOf(paths, row); }
    fw::FolderTrail rowFolder(int32_t row) const override {
        return row >= 0 && size_t(row) < folders.size() ? fw::FolderTrail(folders[size_t(row)])
                                                        : fw::FolderTrail();
    }
    ino_t rowListedInode(int32_t row) const override {
        return row >= 0 && size_t(row) < listedInodes.size() ? listedInodes[size_t(row)] : 0;
    }
    const QStringList& ImportFileListArray() const override { return importList; }
    QString TempPrefixZu() const override { return prefixStamp; }
    QString TempSuffixZu() const override { return suffixStamp; }
    int32_t& AnzahlDatei() override { return anzahlDatei; }
    UndoJournal& Journal() override { return journal; }
    NamingBlocks namingBlocks() override { return blocks; }

    void setStageLamp(StageLamp lamp, bool active) override { lamps[lamp] = active; }
    void setJobProgress(qint64 row, qint64 rows) override {
        monitor << JobTexts::Progress(row, rows);
        ready = false;
    }
    void showReady() override { ready = true; }
    void setListCell(int32_t row, int column, const QString& text) override {
        cells[{row, column}] = text;
    }
    void scrollListByOne() override { ++scrolls; }
    void updateDisplays() override {
        if (paused)
            paused();
    }
    void setJobControls(const JobControls& c) override {
        prefButton = c.PrefButton.value_or(prefButton);
        prefButtonWrites += c.PrefButton.has_value();
        undoButton = c.UndoButton.value_or(undoButton);
        renameButton = c.RenameButton.value_or(renameButton);
        editUndo = c.EditUndo.value_or(editUndo);
    }
    void clearBatch() override {
        ++batchClears;
        names.clear();
        paths.clear();
        folders.clear();
        listedInodes.clear();
    }
    void UpdateFolder(const QString& path) override { updatedFolders << path; }
    void CreatName() override { ++creatNames; }
    void SavePreSetForLastIDX() override { ++presetSaves; }
    void quitApplication(bool everyRowDone) override {
        quitRequested = true;
        quitEveryRowDone = everyRowDone;
    }

    void askForFolder(fw::Awaitable<QString> chosen) override {
        ++folderQuestions;
        chosen.resolve(folderAnswer);
    }
    void askYesNo(const QString& text, fw::Awaitable<bool> yes) override {
        yesNoQuestions << text;
        if (holdAnswers) {
            heldYesNo = yes;
            return;
        }
        const bool answer = yesNoAnswers.empty() ? true : yesNoAnswers.front();
        if (!yesNoAnswers.empty())
            yesNoAnswers.pop_front();
        yes.resolve(answer);
    }
    void askReplace(const QString& message, const QString&,
                    fw::Awaitable<ReplaceAnswer> answer) override {
        replaceQuestions << message;
        const ReplaceAnswer a =
            replaceAnswers.empty() ? ReplaceAnswer::Cancel : replaceAnswers.front();
        if (!replaceAnswers.empty())
            replaceAnswers.pop_front();
        answer.resolve(a);
    }
    void showMessage(const QString& text, MessageIcon icon, fw::Awaitable<bool> closed) override {
        messages << text;
        messageIcons.push_back(icon);
        closed.resolve(true);
    }
};

// Runs the event loop until `reached` holds or the job or Undo has ended;
// whether `reached` holds at the end.
template <class Job, class Reached>
bool runUntil(Job& job, Reached reached, int maxTurns = 1000000) {
    for (int i = 0; i < maxTurns && job.isRunning() && !reached(); ++i) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        // Rows placed off this thread come back once their volume has
        // answered, however long that takes: the wait is no turn of the job.
        if constexpr (requires { job.waitsForVolume(); }) {
            if (job.waitsForVolume()) {
                --i;
                QThread::yieldCurrentThread();
            }
        }
    }
    return reached();
}

// Runs the event loop until the job or Undo has ended; false if it never
// does.
template <class Job> bool runToEnd(Job& job, int maxTurns = 1000000) {
    return runUntil(
        job, [&job] { return !job.isRunning(); }, maxTurns);
}
