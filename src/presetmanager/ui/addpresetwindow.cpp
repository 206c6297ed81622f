#include "presetmanager/ui/addpresetwindow.h"

#include "presetmanager/presetrules.h"
#include "presetmanager/ui/presetwindow.h"
#include "presets/preferencefiles.h"
#include "settings/ui/prefwindow.h"

#include "framework/ui/dialogs.h"
#include "framework/ui/singleinstance.h"

#include <QPointer>

#include <memory>

namespace {

constexpr fw::ControlEntry Accessors[] = {ADDWIN_CONTROLS(FW_CONTROL_ENTRY)};
static_assert(fw::SameControls(AddWinLayout, Accessors));

static_assert(fw::HooksFit<AddPresetWindow>(AddWinLayout, AddPresetWindow::Hooks));

} // namespace

void AddPresetWindow::CreateControls() {
    CreateControlsFrom(AddWinLayout);
    AttachHooks<AddPresetWindow>(Hooks);
}

AddPresetWindow& AddWin() {
    return fw::Instance<AddPresetWindow>();
}

// The file is written whole or not at all, also over an old one; a save
// that fails keeps the old file, says so and leaves the dialog open with
// its name, as the settings window's own saving does.
void AddPresetWindow::PushButton1_Action() {
    const QString name = AddEditFeld().Text();
    PresetWindow* presets = fw::SingleInstance<PresetWindow>::IfOpen();
    if (presets && presets->Lists(name) &&
        fw::Dialogs::AskOkCancel(presetrules::ReplaceQuestion(name), this) != fw::Answer::Ok)
        return;
    PrefWindow* settings = fw::SingleInstance<PrefWindow>::IfOpen();
    if (!settings)
        return;
    const fw::FolderItem file = PreferenceFiles::presetFile(name);
    settings->SetPref();
    if (file.isNull()) {
        fw::Dialogs::MsgBox(PrefWindow::PresetNotSaved, this);
        return;
    }
    auto told = std::make_shared<bool>(false);
    settings->SavePref(file, [dialog = QPointer<AddPresetWindow>(this), told](bool saved) {
        *told = true;
        if (!saved) {
            fw::Dialogs::MsgBox(PrefWindow::PresetNotSaved, dialog);
            return;
        }
        if (PresetWindow* presets = fw::SingleInstance<PresetWindow>::IfOpen())
            presets->PresetListRefill();
        if (dialog)
            dialog->Close();
    });
    // A save that waits on its volume does not hold the user in this modal
    // dialog, away from every other command and Quit: it closes at once,
    // and a failure is told on its own once the save is back.
    if (!*told)
        Close();
}
