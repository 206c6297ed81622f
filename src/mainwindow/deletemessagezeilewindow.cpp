/*
 * Builds a small sheet from a table of controls and, on Ok, takes the rows selected in the main
 * window's list out of the batch. RowRemoval gets the batch, the count and the window's state and
 * answers with an outcome or nothing; the list, status text and Rename button are changed only
 * from an outcome. Both buttons end by closing the sheet and handing the focus back to the list,
 * and the keys work through the same buttons.
 */
#include "mainwindow/deletemessagezeilewindow.h"

#include "mainwindow/mainwindow.h"
#include "mainwindow/rowremoval.h"
#include "shell/quindleapp.h"

#include "framework/ui/controlrow.h"
#include "framework/ui/singleinstance.h"

namespace {

using fw::ControlKind;

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr Qt::Alignment Centred = Qt::AlignCenter;

// clang-format off
const fw::ControlRow Controls[] = {
    {.kind = ControlKind::PushButton, .name = "ButtOk",
     .left = 216, .top = 112, .width = 90, .height = 20, .text = "Ok",
     .font = "Lucida Grande", .textSize = 12},
    {.kind = ControlKind::PushButton, .name = "ButtCancel",
     .left = 95, .top = 112, .width = 90, .height = 20, .text = "Cancel",
     .font = "Lucida Grande", .textSize = 12},
    {.kind = ControlKind::Label, .name = "txtMessage1",
     .left = 20, .top = 26, .width = 360, .height = 16,
     .text = "Do yau want to remove the selected items ?",
     .font = "Lucida Grande", .textSize = 12, .bold = true, .align = Centred, .textColor = Black},
    {.kind = ControlKind::Label, .name = "txtMessage2",
     .left = 20, .top = 54, .width = 360, .height = 14,
     .text = "Click on button ''Cancel'' to hold this item or",
     .font = "Lucida Grande", .textSize = 11, .align = Centred, .textColor = Black,
     .multiline = true},
    {.kind = ControlKind::Label, .name = "txtMessage3",
     .left = 20, .top = 71, .width = 360, .height = 14,
     .text = "click on button ''Ok'' to remove the item from the list.",
     .font = "Lucida Grande", .textSize = 11, .align = Centred, .textColor = Black},
};
// clang-format on

} // namespace

void DeleteMessageZeileWindow::Layout() {
    // Modal to the main window, so the batch cannot change while it asks.
    SetModalTo(fw::SingleInstance<MainWindow>::IfOpen());
    ApplyWindowProperties({.title = QStringLiteral("Info"),
                           .width = 400,
                           .height = 150,
                           .frame = fw::FrameKind::Sheet,
                           .closeButton = false,
                           .minimizeButton = false,
                           .menuBar = false});
}

void DeleteMessageZeileWindow::CreateControls() {
    CreateControlsFrom(Controls);
    // The accessors look the buttons up by name, so the controls must have been created from the
    // table before this.
    ButtOk().setDefault(true);
    ButtOk().Action = [this] { ButtOk_Action(); };
    ButtCancel().Action = [this] { ButtCancel_Action(); };
}

void DeleteMessageZeileWindow::ButtOk_Action() {
    MainWindow& main = MainWin();
    ListBoxControl& list = main.FileListeBox();
    // Read once, before the batch changes: the same row numbers go to the batch and then to the
    // list, which have to stay in step.
    const std::vector<int> rows = list.SelectedRows();
    const std::optional<RowRemoval::Outcome> outcome = RowRemoval::apply(
        main.Batch(), App().AnzahlDatei, rows, main.JobRunning(), main.RenameButton().Enabled());
    // Without an outcome the list, status text and Rename button stay as they are, yet the sheet
    // still closes below. With one, Rename can only be switched off here, never on.
    if (outcome) {
        list.RemoveRows(rows);
        main.JobMonitorFeld().SetText(outcome->statusText);
        if (!outcome->renameEnabled)
            main.RenameButton().SetEnabled(false);
    }
    backToTheList();
    main.Refresh();
}

void DeleteMessageZeileWindow::ButtCancel_Action() {
    backToTheList();
}

void DeleteMessageZeileWindow::backToTheList() {
    Close();
    // The main window is looked up again and may be absent; then only the closing happens.
    if (MainWindow* main = fw::SingleInstance<MainWindow>::IfOpen())
        main->FileListeBox().setFocus();
}

// Keys push the buttons rather than call the actions, so they take the path of a click. Any other
// key does nothing here.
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
