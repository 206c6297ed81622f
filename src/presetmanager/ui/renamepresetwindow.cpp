#include "presetmanager/ui/renamepresetwindow.h"

#include "mainwindow/ui/mainwindow.h"
#include "presetmanager/ui/presetwindow.h"
#include "presets/preferencefiles.h"

#include "framework/ui/singleinstance.h"

namespace {

constexpr fw::ControlEntry Accessors[] = {RENAMEWIN_CONTROLS(FW_CONTROL_ENTRY)};
static_assert(fw::SameControls(RenameWinLayout, Accessors));

static_assert(fw::HooksFit<RenamePresetWindow>(RenameWinLayout, RenamePresetWindow::Hooks));

} // namespace

void RenamePresetWindow::CreateControls() {
    CreateControlsFrom(RenameWinLayout);
    AttachHooks<RenamePresetWindow>(Hooks);
}

RenamePresetWindow& RenameWin() {
    return fw::Instance<RenamePresetWindow>();
}

// A name another file has already, a preset whose file has gone, or the
// preset's own name change nothing, and nothing is told: the refilled list
// shows how things stand, with the preset selected under the name it now
// has and the focus on it, away from the buttons that delete.
void RenamePresetWindow::PushButton1_Action() {
    PresetWindow* presets = fw::SingleInstance<PresetWindow>::IfOpen();
    const QString from = presets ? presets->SelectedName() : QString();
    const QString to = RenameEditFeld().Text();
    bool renamed = false;
    if (!from.isEmpty() && to != from &&
        PreferenceFiles::presetFile(from).renameNoReplace(PreferenceFiles::presetFile(to))) {
        renamed = true;
        if (MainWindow* main = MainWinIfOpen())
            main->PresetRenamed(from, to);
    }
    if (presets) {
        presets->PresetListRefill();
        presets->SelectListed(renamed ? to : from);
    }
    Close();
}
