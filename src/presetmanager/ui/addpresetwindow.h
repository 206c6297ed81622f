#pragma once

#include "presetmanager/ui/presetnamedialog.h"

#include <span>

inline constexpr auto AddWinLayout = PresetNameDialogLayout("AddEditFeld", "Save");

#define ADDWIN_CONTROLS(X)                                                                         \
    X(TextField, AddEditFeld)                                                                      \
    X(PushButton, PushButton1)                                                                     \
    X(PushButton, PushButton2)                                                                     \
    X(Label, StaticText1)

// The "Add a Preset" dialog: saves the settings window's values as a preset
// under the typed name, asking before it replaces a preset that the preset
// window lists.
class AddPresetWindow : public PresetNameDialog {
    Q_OBJECT
public:
    static constexpr std::span<const fw::ControlRow> LayoutTable{AddWinLayout};

    AddPresetWindow() : PresetNameDialog(QStringLiteral("Add a Preset")) {}

    ADDWIN_CONTROLS(FW_CONTROL_ACCESSOR)

    void AddEditFeld_TextChange() { nameChanged(); }
    // Save, from the button or Return.
    void PushButton1_Action();
    // Cancel, from the button or Escape.
    void PushButton2_Action() { Close(); }
    static constexpr fw::Hook<AddPresetWindow> Hooks[] = {
        {"AddEditFeld", fw::Event::TextChange, &AddPresetWindow::AddEditFeld_TextChange},
        {"PushButton1", fw::Event::Action, &AddPresetWindow::PushButton1_Action},
        {"PushButton2", fw::Event::Action, &AddPresetWindow::PushButton2_Action},
    };

protected:
    void CreateControls() override;
};

// The open dialog, built when none is open.
AddPresetWindow& AddWin();
