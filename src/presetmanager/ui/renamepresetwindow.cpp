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
// shows how things stand.
void RenamePresetWindow::PushButton1_Action() {
    PresetWindow* presets = fw::SingleInstance<PresetWindow>::IfOpen();
    const QString from = presets ? presets->SelectedName() : QString();
    const QString to = RenameEditFeld().Text();
    if (!from.isEmpty() && to != from &&
        PreferenceFiles::presetFile(from).renameNoReplace(PreferenceFiles::presetFile(to))) {
        if (MainWindow* main = MainWinIfOpen())
            main->PresetRenamed(from, to);
    }
    if (presets)
        presets->PresetListRefill();
    Close();
}
