#pragma once

#include "presetmanager/ui/presetnamedialog.h"

#include <span>

inline constexpr auto RenameWinLayout = PresetNameDialogLayout("RenameEditFeld", "Rename");

#define RENAMEWIN_CONTROLS(X)                                                                      \
    X(TextField, RenameEditFeld)                                                                   \
    X(PushButton, PushButton1)                                                                     \
    X(PushButton, PushButton2)                                                                     \
    X(Label, StaticText1)

// The "Rename a Preset" dialog: gives the preset selected in the preset
// window the typed name. Only the file's name changes, and never onto a
// file that is there already.
class RenamePresetWindow : public PresetNameDialog {
    Q_OBJECT
public:
    static constexpr std::span<const fw::ControlRow> LayoutTable{RenameWinLayout};

    RenamePresetWindow() : PresetNameDialog(QStringLiteral("Rename a Preset")) {}

    RENAMEWIN_CONTROLS(FW_CONTROL_ACCESSOR)

    void RenameEditFeld_TextChange() { nameChanged(); }
    // Rename, from the button or Return.
    void PushButton1_Action();
    // Cancel, from the button or Escape.
    void PushButton2_Action() { Close(); }
    static constexpr fw::Hook<RenamePresetWindow> Hooks[] = {
        {"RenameEditFeld", fw::Event::TextChange, &RenamePresetWindow::RenameEditFeld_TextChange},
        {"PushButton1", fw::Event::Action, &RenamePresetWindow::PushButton1_Action},
        {"PushButton2", fw::Event::Action, &RenamePresetWindow::PushButton2_Action},
    };

protected:
    void CreateControls() override;
};

// The open dialog, built when none is open.
RenamePresetWindow& RenameWin();
