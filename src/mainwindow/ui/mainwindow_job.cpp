#include "mainwindow/ui/mainwindow.h"

#include "mainwindow/finderevents.h"
#include "mainwindow/ui/mainwindowlayout.h"
#include "mainwindow/ui/mainwindowtexts.h"
#include "naming/randomnumber.h"
#include "naming/romannumerals.h"
#include "naming/titlecase.h"
#include "renamejob/jobtexts.h"
#include "shell/ui/menu.h"
#include "shell/ui/quindleapp.h"

#include "framework/ui/dialogs.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

#include <cstdio>
#include <iterator>
#include <utility>

// ----------------------------------------------------------------------------
// Displays the job drives

void MainWindow::setStageLamp(StageLamp stage, bool active) {
    jobDisplays_.lampLit.at(size_t(stage)) = active;
}

void MainWindow::setJobProgress(qint64 row, qint64 rows) {
    jobDisplays_.progress = {row, rows};
}

void MainWindow::showReady() {
    // The count the job came to is told before its end, though the end
    // takes its place on screen at once.
    if (const auto progress = std::exchange(jobDisplays_.progress, std::nullopt))
        JobMonitorFeld().SetProgress(JobTexts::Progress(progress->first, progress->second));
    JobMonitorFeld().SetText(JobTexts::Ready);
    JobMonitorFeld().SetTextColor(QColor::fromRgb(MainWindowColours::StatusText));
}

void MainWindow::updateDisplays() {
    fw::Rectangle* const lamps[] = {&BGRead(), &BGRename(), &BGWrite()};
    static_assert(std::size(lamps) == std::tuple_size_v<decltype(jobDisplays_.lampLit)>);
    for (size_t i = 0; i < std::size(lamps); ++i) {
        const QColor fill =
            QColor::fromRgb(jobDisplays_.lampLit.at(i) ? MainWindowColours::StageLit
                                                       : MainWindowColours::PanelFill);
        if (lamps[i]->FillColor() != fill)
            lamps[i]->SetFillColor(fill);
    }
    if (const auto progress = std::exchange(jobDisplays_.progress, std::nullopt))
        JobMonitorFeld().SetProgress(JobTexts::Progress(progress->first, progress->second));
    if (const int rows = std::exchange(jobDisplays_.scrollRows, 0))
        FileListeBox().setScrollPosition(FileListeBox().ScrollPosition() + rows);
    FileListeBox().showQuietChanges();
}

void MainWindow::setListCell(int32_t row, int column, const QString& text) {
    // A row that left the list meanwhile has no cell to show.
    if (row < 0 || row >= FileListeBox().ListCount())
        return;
    // A renamed row's new name is the journal's: the list reads it from
    // there rather than holding a copy of every one.
    if (column == ListColumn::NewName && RenameButtonThread.isRunning() &&
        journal_.isPlacedName(row, text)) {
        if (!FileListeBox().HasColumnSource())
            FileListeBox().setColumnSource(ListColumn::NewName,
                                           [this](int r) { return journal_.placedName(r); });
        FileListeBox().setCellQuietly(row, column, QString());
        return;
    }
    FileListeBox().setCellQuietly(row, column, text);
}

void MainWindow::scrollListByOne() {
    ++jobDisplays_.scrollRows;
}

void MainWindow::setJobControls(const JobControls& controls) {
    if (controls.PrefButton)
        PrefButton().SetEnabled(*controls.PrefButton);
    if (controls.UndoButton)
        UndoButton().SetEnabled(*controls.UndoButton);
    if (controls.RenameButton)
        RenameButton().SetEnabled(*controls.RenameButton);
    if (controls.EditUndo)
        EditUndo().SetAutoEnable(*controls.EditUndo);
}

void MainWindow::clearBatch() {
    batch_.clear();
    // The count of rows to rename goes with the batch.
    App().AnzahlDatei = 0;
    jobDisplays_.scrollRows = 0;
    FileListeBox().DeleteAllRows();
}

void MainWindow::Undo() {
    if (afterIntake([this] { Undo(); }))
        return;
    if (!JobRunning())
        UndoThread.Run();
}

void MainWindow::UpdateFolder(const fw::FolderItem& item) {
    if (!FinderEvents::UpdateFolder(item))
        fw::Dialogs::MsgBox(MainWindowTexts::ErrorUpdating(item.path()), this);
}

void MainWindow::UpdateFolder(const QString& path) {
    UpdateFolder(fw::FolderItem(path));
}

// ----------------------------------------------------------------------------
// What the rename job and Undo read

namespace {

// The exit status of a program that quit by itself after a job that left
// rows not done.
constexpr int RowsNotDoneStatus = 2;

void checkBatchRow(const FileBatch& batch, int32_t row) {
    if (row < 0 || row >= batch.count())
        throw fw::OutOfBoundsException("file list row " + std::to_string(row) + " is gone");
}

} // namespace

QString MainWindow::DateiNameListeArray(int32_t row) const {
    checkBatchRow(batch_, row);
    return batch_.DateiNameListeArray(row);
}

QString MainWindow::DateiPfadListeArray(int32_t row) const {
    checkBatchRow(batch_, row);
    return batch_.DateiPfadListeArray(row);
}

fw::FolderTrail MainWindow::rowFolder(int32_t row) const {
    return row >= 0 && row < batch_.count() ? batch_.folderOf(row) : fw::FolderTrail();
}

ino_t MainWindow::rowListedInode(int32_t row) const {
    return row >= 0 && row < batch_.count() ? batch_.listedInode(row) : 0;
}

const QStringList& MainWindow::ImportFileListArray() const {
    return derived_.ImportFileListArray;
}

QString MainWindow::TempPrefixZu() const {
    return derived_.TempPrefixZu;
}

QString MainWindow::TempSuffixZu() const {
    return derived_.TempSuffixZu;
}

int32_t& MainWindow::AnzahlDatei() {
    return App().AnzahlDatei;
}

NamingBlocks MainWindow::namingBlocks() {
    return {.TitleCaseFunc = [](const QString& text) { return naming::TitleCaseFunc(text); },
            .GetRomanNumerals = [](int32_t n) { return naming::GetRomanNumerals(n); },
            // The bounds are read for every number, as the settings stand.
            .GetRandomNumber = [this] { return naming::GetRandomNumber(settings_); }};
}

// Quitting goes the way a close does: the window waits for the job to end,
// then closes, and the application quits; its exit status says whether the
// job did every row, for a script that started it.
void MainWindow::quitApplication(bool everyRowDone) {
    // Files a second launch handed over while the job ran would be lost with
    // the program: they are listed at the job's end instead, and the program
    // stays for them.
    if (!App().DropItemPfad.isEmpty())
        return;
    App().Quit(everyRowDone ? 0 : RowsNotDoneStatus);
}

// ----------------------------------------------------------------------------
// The job's questions

void MainWindow::askJob(const fw::DialogRequest& request,
                        std::function<void(const fw::DialogReply&)> answered,
                        std::function<void()> cancel) {
    // Once the window is to close, a question the job asks on its way to its
    // end counts as answered No as one open then did, and what it would tell
    // goes to the error output: nothing holds the close back.
    if (closeWhenJobEnds_) {
        std::fprintf(stderr, "Quindle: %s\n", qPrintable(request.text));
        cancel();
        return;
    }
    cancelOpenQuestion_ = std::move(cancel);
    const uint64_t asked = ++question_;
    fw::DialogRequest modal = request;
    modal.parent = this;
    // The answer reaches the job even if the window has gone by then.
    fw::Dialogs::AskAsync(modal, [window = QPointer<MainWindow>(this), asked,
                                  answered = std::move(answered)](const fw::DialogReply& r) {
        if (window && asked == window->question_)
            window->cancelOpenQuestion_ = nullptr;
        answered(r);
    });
}

void MainWindow::askForFolder(fw::Awaitable<QString> chosen) {
    fw::DialogRequest request{fw::DialogKind::ChooseFolder, JobTexts::FolderDialogPrompt};
    request.title = JobTexts::FolderDialogTitle;
    request.actionCaption = JobTexts::FolderDialogAction;
    askJob(
        request, [chosen](const fw::DialogReply& r) { chosen.resolve(r.path); },
        [chosen] { chosen.resolve(QString()); });
}

void MainWindow::askYesNo(const QString& text, fw::Awaitable<bool> yes) {
    fw::DialogRequest request{fw::DialogKind::YesNo, text};
    request.icon = fw::DialogIcon::Question;
    askJob(
        request, [yes](const fw::DialogReply& r) { yes.resolve(r.answer == fw::Answer::Yes); },
        [yes] { yes.resolve(false); });
}

void MainWindow::askReplace(const QString& message, const QString& explanation,
                            fw::Awaitable<ReplaceAnswer> answer) {
    fw::DialogRequest request{fw::DialogKind::MessageDialog, message};
    request.explanation = explanation;
    request.actionCaption = JobTexts::ReplaceYes;
    request.alternateCaption = JobTexts::ReplaceAll;
    request.icon = fw::DialogIcon::Caution;
    askJob(
        request,
        [answer](const fw::DialogReply& r) {
            answer.resolve(r.answer == fw::Answer::Yes         ? ReplaceAnswer::Yes
                           : r.answer == fw::Answer::Alternate ? ReplaceAnswer::ReplaceAll
                                                               : ReplaceAnswer::Cancel);
        },
        [answer] { answer.resolve(ReplaceAnswer::Cancel); });
}

void MainWindow::showMessage(const QString& text, MessageIcon icon, fw::Awaitable<bool> closed) {
    fw::DialogRequest request{fw::DialogKind::Message, text};
    request.icon = icon == MessageIcon::Caution ? fw::DialogIcon::Caution : fw::DialogIcon::Note;
    askJob(
        request, [closed](const fw::DialogReply&) { closed.resolve(true); },
        [closed] { closed.resolve(true); });
}

// The job goes on from the answer; the dialog itself is not needed any more.
void MainWindow::endOpenQuestion() {
    if (!cancelOpenQuestion_)
        return;
    std::exchange(cancelOpenQuestion_, nullptr)();
    for (QDialog* dialog : findChildren<QDialog*>())
        if (dialog->isVisible())
            dialog->reject();
}
