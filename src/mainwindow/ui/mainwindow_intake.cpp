#include "mainwindow/ui/mainwindow.h"

#include "mainwindow/ui/mainwindowtexts.h"
#include "mainwindow/ui/pendingintake.h"
#include "shell/ui/menu.h"
#include "shell/ui/quindleapp.h"

#include "files/queuewait.h"
#include "framework/core/errors.h"
#include "framework/core/task.h"
#include "framework/ui/dialogs.h"
#include "framework/ui/handlerguard.h"
#include "framework/ui/listbox.h"

#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

// ----------------------------------------------------------------------------
// Intake: drops on the window and documents opened on the application

IntakeOptions MainWindow::intakeOptions() const {
    return {.AddFilesStatus = settings_.AddFilesStatus,
            .SubFolderStatus = settings_.SubFolderStatus,
            .renameEnabled = RenameButton().Enabled(),
            .undoJournalEmpty = journal_.isEmpty(),
            .jobRunning = JobRunning()};
}

void MainWindow::showStatusNow(const QString& text) {
    JobMonitorFeld().SetVisible(true);
    JobMonitorFeld().SetText(text);
    JobMonitorFeld().Refresh();
}

void MainWindow::Event_DropObject(const QStringList& paths) {
    // The application comes to the front with the window the items were
    // dropped on.
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
    if (afterIntake([this, paths] { Event_DropObject(paths); }))
        return;
    auto pending = std::make_unique<PendingIntake>(batch_, App().AnzahlDatei);
    pending->steps = pending->intake.dropOnWindowSteps(
        drop_, paths, intakeOptions(), [this](const QString& text) { showStatusNow(text); },
        pending->outcome);
    runIntake(std::move(pending));
}

void MainWindow::IntakeOpenedDocuments(QStringList& DropItemPfad, QStringList& DropItemName) {
    if (IntakeRunning() || PresetLoading()) {
        // The documents that have arrived so far make one intake, as they
        // would have had this one, or the load of the settings it follows,
        // been over.
        afterIntake([this, pfad = std::exchange(DropItemPfad, {}),
                     names = std::exchange(DropItemName, {})]() mutable {
            IntakeOpenedDocuments(pfad, names);
            // Where a job that waited for the intake has begun meanwhile,
            // they wait for its end in the application's lists, after any
            // handed over since, which are newer.
            App().DropItemPfad.append(pfad);
            App().DropItemName.append(names);
        });
        return;
    }
    auto pending = std::make_unique<PendingIntake>(batch_, App().AnzahlDatei);
    // The application's lists are read and emptied by the first step, which
    // runs at once.
    pending->steps = pending->intake.openDocumentSteps(
        drop_, DropItemPfad, DropItemName, intakeOptions(),
        [this](const QString& text) { showStatusNow(text); }, pending->outcome);
    runIntake(std::move(pending));
}

int MainWindow::IntakeStepsAtOnce = 16;

// The first steps run at once, so a drop of a few thousand items is taken
// whole before the handler returns; a larger one goes on from the event loop
// in time slices, and so does one whose steps hand over a call that may wait
// on a volume: the call is made on the intake's own thread meanwhile.
void MainWindow::runIntake(std::unique_ptr<PendingIntake> pending) {
    intake_ = std::move(pending);
    intake_->calls.takeCalls(true);
    try {
        for (int i = 0; i < std::max(IntakeStepsAtOnce, 1) && !intake_->calls.waiting(); ++i) {
            if (!intake_->steps.next()) {
                endIntake();
                return;
            }
        }
    } catch (...) {
        intake_.reset();
        throw;
    }
    intakeTask_ = continueIntake();
    intakeTask_.setFinishedHandler([this] {
        // The window may replace the task only once its last step is over.
        QTimer::singleShot(0, this, [this] { endIntake(); });
    });
    if (!intakeTask_.Run()) {
        // Without an event loop the calls are made here, as they come.
        intake_->calls.takeCalls(false);
        if (std::function<void()> call = intake_->calls.take())
            call();
        intake_->steps.finish();
        endIntake();
    }
}

fw::Task MainWindow::continueIntake() {
    for (;;) {
        try {
            if (std::function<void()> call = intake_->calls.take()) {
                if (!intake_->queue)
                    intake_->queue = std::make_unique<fw::RenameQueue>();
                fw::Task aside = fw::carryOutOnQueue(*intake_->queue, std::move(call));
                co_await aside;
            }
        } catch (...) {
            intake_->error = fw::currentErrorText();
            co_return;
        }
        auto pause = fw::yieldNow();
        co_await pause;
        try {
            if (!intake_->steps.next())
                co_return;
        } catch (...) {
            intake_->error = fw::currentErrorText();
            co_return;
        }
    }
}

void MainWindow::endIntake() {
    if (!intake_)
        return;
    const std::unique_ptr<PendingIntake> done = std::move(intake_);
    if (!done->error.isEmpty()) {
        // A failed intake changes nothing.
        fw::ReportUnhandledError(QStringLiteral("the intake"), done->error);
    } else {
        // Neither a refused intake nor one that could not list all of a
        // dropped folder changes the batch.
        if (!done->outcome.refused && done->outcome.listed) {
            batch_ = std::move(done->batch);
            App().AnzahlDatei = done->count;
        }
        finishIntake(done->outcome);
    }
    runPostponed();
}

bool MainWindow::waitsToTakeIn() const {
    if (IntakeRunning() || PresetLoading())
        return true;
    const auto* app = dynamic_cast<const QuindleApp*>(fw::Application::instance());
    return app && (app->RepairingAtStart() || app->ReceivingDocuments());
}

bool MainWindow::afterIntake(std::function<void()> command) {
    if (!waitsToTakeIn())
        return false;
    postponed_.push_back(std::move(command));
    return true;
}

// In the order they came, each once the intake before it has ended.
void MainWindow::runPostponed() {
    while (!waitsToTakeIn() && !postponed_.empty()) {
        const std::function<void()> command = std::move(postponed_.front());
        postponed_.pop_front();
        command();
    }
}

void MainWindow::abandonIntake() {
    intakeTask_ = fw::Task();
    letGoOfIntake();
    postponed_.clear();
}

// An intake whose call may still wait on a volume that stopped answering,
// or that holds folders open there, is kept whole as it is until the
// program ends: the call works on it, and its thread would be waited for;
// letting go of such a folder may wait on the volume as well. Only the end
// of the program lets go of an unfinished intake.
void MainWindow::letGoOfIntake() {
    if (intake_ && (intake_->callOut() || intake_->calls.metVolumeThatMayStop())) {
        // Never destroyed, not even as the program ends.
        static auto* const keptToTheEnd = new std::vector<PendingIntake*>;
        keptToTheEnd->push_back(intake_.release());
    }
    intake_.reset();
}

void MainWindow::finishIntake(const IntakeOutcome& outcome) {
    // While a job runs, its batch and journal stay as they are.
    if (outcome.refused)
        return;
    if (!outcome.listed) {
        // No part of the folder is taken, and the rows, Undo and Rename stay
        // as they were; the status text no longer says that subfolders are
        // searched.
        if (outcome.statusShown)
            JobMonitorFeld().SetText(
                BatchIntake::loadCountText(App().AnzahlDatei).value_or(IntakeTexts::NoFiles));
        fw::Dialogs::MsgBox(MainWindowTexts::FolderNotLoaded(outcome.listed.error), this);
        return;
    }
    if (outcome.batchRestarted)
        journal_.clear();
    if (outcome.statusShown)
        JobMonitorFeld().SetVisible(true);
    if (outcome.statusText)
        JobMonitorFeld().SetText(*outcome.statusText);
    RebuildList();
    RenameButton().SetEnabled(outcome.renameEnabled);
    UndoButton().SetEnabled(false);
    journal_.StatusUndo = false;
    EditUndo().SetAutoEnable(false);
}

void MainWindow::RebuildList() {
    const int rows = batch_.count();
    std::vector<fw::RowPicture> pictures;
    pictures.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i)
        pictures.push_back(batch_.isFolder(i) ? fw::RowPicture::Folder : fw::RowPicture::Document);
    FileListeBox().setRows({}, std::move(pictures));
    // The names are the batch's: the list reads them from there rather than
    // holding a copy of every one. Rows leave both together.
    FileListeBox().setOwnedColumn(ListColumn::SourceName,
                                  [this](int row) { return batch_.DateiNameListeArray(row); });
    // The list shows its last rows, as if each row had scrolled it by one.
    FileListeBox().setScrollPosition(rows);
}
