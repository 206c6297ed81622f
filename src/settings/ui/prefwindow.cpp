#include "settings/ui/prefwindow.h"

#include "mainwindow/ui/mainwindow.h"
#include "naming/renamemode.h"
#include "presetmanager/ui/presetwindow.h"
#include "settings/fieldrules.h"
#include "settings/settingsforms.h"
#include "shell/ui/menu.h"

#include "framework/core/errors.h"
#include "framework/core/strings.h"
#include "framework/ui/dialogs.h"
#include "framework/ui/singleinstance.h"

#include <QPainter>

using settingsforms::ModePanel;

const QString PrefWindow::PresetMenuOutOfBounds = QStringLiteral("Message '9991");

namespace {

static_assert(fw::HooksFit<PrefWindow>(PrefWinLayout, PrefWindow::Hooks),
              "every hook must name a control whose kind raises the event");
static_assert(fw::HooksFit<PrefWindow>({}, MenuTable, PrefWindow::MenuHooks),
              "every menu hook must name an item of the menu bar");

// The mode panels by the order of settingsforms::ModePanel.
constexpr int PanelRows[settingsforms::ModePanelCount] = {
    fw::ControlIndex(PrefWinLayout, "IDXGroupBox"),
    fw::ControlIndex(PrefWinLayout, "PreGroupBox"),
    fw::ControlIndex(PrefWinLayout, "SufGroupBox"),
    fw::ControlIndex(PrefWinLayout, "AddRandomPrefGroupBox"),
    fw::ControlIndex(PrefWinLayout, "AddRandomSufGroupBox"),
    fw::ControlIndex(PrefWinLayout, "RepGroupBox"),
    fw::ControlIndex(PrefWinLayout, "ExtGroupBox"),
    fw::ControlIndex(PrefWinLayout, "CharGroupBox"),
    fw::ControlIndex(PrefWinLayout, "TruncateGroupBox"),
    fw::ControlIndex(PrefWinLayout, "IDXRomGroupBox"),
    fw::ControlIndex(PrefWinLayout, "PrefSufRomGroupBox"),
    fw::ControlIndex(PrefWinLayout, "AddAtPositionGroupBox"),
    fw::ControlIndex(PrefWinLayout, "ImportNamelistGroupBox"),
};

void setTop(fw::Control& control, int top) {
    control.Place(control.Left(), top, control.Width(), control.Height());
}

} // namespace

// ----------------------------------------------------------------------------
// Building

void PrefWindow::Layout() {
    // Modal to the main window: while the settings are open, the batch, the
    // presets menu and the commands there wait, also during Undo.
    SetModalTo(MainWinIfOpen());
    ApplyWindowProperties({.title = QStringLiteral("Preferences"),
                           .width = 600,
                           .height = 380,
                           .frame = fw::FrameKind::Sheet,
                           .closeButton = true,
                           .minimizeButton = false});
}

void PrefWindow::CreateControls() {
    CreateControlsFrom(PrefWinLayout);
    // The caption's box reaches into the preset name's, and a font wider
    // than the layout's would run the two together.
    CurrentPresetTXT().EndBefore(MWCurrentPreset());
    for (const naming::RenameModeRow& row : naming::NameListModeRows)
        RenameMenu().AddRow(QString::fromUtf8(row.caption));
    AttachHooks<PrefWindow>(Hooks);
}

void PrefWindow::AddMenuHandlers() {
    AttachHooks<PrefWindow>(MenuHooks);
}

PrefWindow& PrefWin() {
    return fw::Instance<PrefWindow>();
}

// ----------------------------------------------------------------------------
// Closing

void PrefWindow::Event_Close() {
    if (MainWindow* main = MainWinIfOpen())
        main->GetPresetList([] { reselectPreset(true); });
}

void PrefWindow::reselectPreset(bool again) {
    try {
        MainWindow* main = MainWinIfOpen();
        if (!main)
            return;
        if (main->PreS < 0)
            main->PreS = 0;
        // The menu has no row selected after the refill, so this selection
        // always loads the preset again, found by its name where it still is.
        main->PresetMenu().SetListIndex(main->CurrentPresetRow());
    } catch (const fw::OutOfBoundsException&) {
        fw::Dialogs::MsgBox(PresetMenuOutOfBounds);
    } catch (const fw::NilObjectException&) {
        if (!again)
            throw;
        if (MainWindow* main = MainWinIfOpen())
            main->GetPresetList([] { reselectPreset(false); });
    } catch (const fw::Error&) {
    }
}

// ----------------------------------------------------------------------------
// The rename mode

void PrefWindow::RenameMenu_Change() {
    const int row = RenameMenu().ListIndex();
    if (const settingsforms::ModeLayout* mode = settingsforms::ModeLayoutFor(row)) {
        for (int panel = 0; panel < settingsforms::ModePanelCount; ++panel) {
            if (!mode->shows(ModePanel(panel)))
                TableControl<fw::Control>(PanelRows[panel]).SetVisible(false);
        }
        if (mode->prefixTop >= 0)
            setTop(PreGroupBox(), mode->prefixTop);
        if (mode->suffixTop >= 0)
            setTop(SufGroupBox(), mode->suffixTop);
        if (mode->explanationLabel == settingsforms::Explanation::Case)
            CharHandlingField().SetText(QString::fromUtf8(mode->explanation));
        else if (mode->explanationLabel == settingsforms::Explanation::Truncate)
            TruncateText2().SetText(QString::fromUtf8(mode->explanation));
        for (const ModePanel panel : mode->shown())
            TableControl<fw::Control>(PanelRows[int(panel)]).SetVisible(true);
        ExampleMonitor();
    }
    Refresh();
}

// A first example until the window's Open event has filled the fields.
void PrefWindow::RenameMenu_Open() {
    MainWindow* main = MainWinIfOpen();
    const QString mask = main ? main->Settings().NameNummerFormat : QString();
    const double first = fw::Val(NummerFeld().Text());
    const double step = fw::Val(IncrementFeld().Text());
    QStringList lines;
    for (int k = 0; k < 3; ++k)
        lines << PrefixFeld().Text() + fw::Format(first + k * step, mask) + SuffixFeld().Text();
    NameMonitorFeld().SetText(lines.join(u'\n'));
    Refresh();
}

// ----------------------------------------------------------------------------
// Numbering

void PrefWindow::NummerFeld_SelChange() {
    const QString increment = fieldrules::ZeroRepaired(IncrementFeld().Text());
    if (increment != IncrementFeld().Text())
        IncrementFeld().SetText(increment);
    FormatMe(NummerFeld().Text());
    ExampleMonitor();
    Refresh();
}

void PrefWindow::FormatMe(const QString& text) {
    TempValueFormat = settingsforms::NumberFormat(text, TempValueFormat);
}

void PrefWindow::LastIndexBox_Action() {
    MainWindow* main = MainWinIfOpen();
    if (!main)
        return;
    RenameSettings& settings = main->Settings();
    if (LastIndexBox().Value()) {
        NummerFeld().SetEnabled(false);
        if (settings.NameNrLast == 0)
            settings.NameNrLast = settings.NameNummer;
        NummerFeld().SetText(
            settingsforms::Formatted(settings.NameNrLast, settings.NameNummerFormat));
    } else {
        NummerFeld().SetEnabled(true);
        NummerFeld().SetText(
            settingsforms::Formatted(settings.NameNummer, settings.NameNummerFormat));
    }
}

// ----------------------------------------------------------------------------
// The options that take effect only when stored do nothing when clicked.

void PrefWindow::QuitAfterJobBox_Action() {}
void PrefWindow::OFDateBox_Action() {}
void PrefWindow::SubFolderBox_Action() {}

// ----------------------------------------------------------------------------
// The preset drawer. PMOpener's value is the one record of whether it shows.

void PrefWindow::PresetWinButton_Action() {
    if (!PMOpener().Value()) {
        showPresetDrawer();
        PMOpener().SetValue(true);
    } else {
        closePresetDrawer();
        PMOpener().SetValue(false);
    }
}

void PrefWindow::PMOpener_Action() {
    if (PMOpener().Value())
        showPresetDrawer();
    else
        closePresetDrawer();
}

// The drawer closes with this window. Closing the drawer lists the presets
// in the main window's menu again and loads its remembered row, as this
// window's own closing has just done; a drawer that is not open is not
// built only to be closed.
void PrefWindow::PMOpener_Close() {
    closePresetDrawer();
}

void PrefWindow::showPresetDrawer() {
    PresetWin().ShowWithin(*this);
}

void PrefWindow::closePresetDrawer() {
    if (PresetWindow* drawer = fw::SingleInstance<PresetWindow>::IfOpen())
        drawer->Close();
}
