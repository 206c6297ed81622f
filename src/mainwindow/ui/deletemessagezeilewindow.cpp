/*
 * Runs the dialog that confirms removing the selected rows. Ok, clicked or reached by key, hands
 * the selection to RowRemoval::apply, which changes the batch and the count; when that returns an
 * outcome, the handler drops the same rows from the list and updates the status text and Rename
 * button. Both buttons end by closing the dialog and giving the focus back to the list.
 */
#include "mainwindow/ui/deletemessagezeilewindow.h"

#include "mainwindow/rowremoval.h"
#include "mainwindow/ui/mainwindow.h"
#include "shell/ui/quindleapp.h"

#include "framework/ui/singleinstance.h"

namespace {

// A hook that does not fit the layout table stops the build.
static_assert(fw::HooksFit<DeleteMessageZeileWindow>(DeleteMessageZeileLayout::Controls,
                                                     DeleteMessageZeileWindow::Hooks));

} // namespace

void DeleteMessageZeileWindow::Layout() {
    // Modal to the main window, so the batch cannot change while it asks.
    SetModalTo(MainWinIfOpen());
    ApplyWindowProperties({.title = QStringLiteral("Info"),
                           .width = 400,
                           .height = 150,
                           .frame = fw::FrameKind::Sheet,
                           .closeButton = false,
                           .minimizeButton = false,
                           .menuBar = false});
}

void DeleteMessageZeileWindow::CreateControls() {
    CreateControlsFrom(DeleteMessageZeileLayout::Controls);
    ButtOk().setDefault(true);
    AttachHooks<DeleteMessageZeileWindow>(Hooks);
}

void DeleteMessageZeileWindow::ButtOk_Action() {
    MainWindow& main = MainWin();
    fw::ListBoxControl& list = main.FileListeBox();
    // Read once, before anything changes, so that batch and list lose the same row indices and
    // stay matched row for row.
    const std::vector<int> rows = list.SelectedRows();
    // An intake on its way replaces the batch when it ends: rows taken out
    // now would come back, so it counts as a job does.
    const std::optional<RowRemoval::Outcome> outcome =
        RowRemoval::apply(main.Batch(), App().AnzahlDatei, rows,
                          main.JobRunning() || main.IntakeRunning(), main.RenameButton().Enabled());
    if (outcome) {
        list.RemoveRows(rows);
        main.JobMonitorFeld().SetText(outcome->statusText);
        if (!outcome->renameEnabled)
            main.RenameButton().SetEnabled(false);
    }
    // Reached after a refusal too: the dialog then closes with batch and list unchanged.
    backToTheList();
    main.Refresh();
}

void DeleteMessageZeileWindow::ButtCancel_Action() {
    backToTheList();
}

void DeleteMessageZeileWindow::backToTheList() {
    Close();
    // Not MainWin(), which would build a main window if none were open.
    if (MainWindow* main = MainWinIfOpen())
        main->FileListeBox().setFocus();
}

bool DeleteMessageZeileWindow::Event_KeyDown(const QString& key) {
    if (key == QStringLiteral("\r") || key == QString(QChar(3)))
        ButtOk().Push();
    else if (key == QString(QChar(27)))
        ButtCancel().Push();
    return false;
}

DeleteMessageZeileWindow& DeleteMessageZeile() {
    return fw::Instance<DeleteMessageZeileWindow>();
}
