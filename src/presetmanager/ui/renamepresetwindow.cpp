#include "presetmanager/ui/renamepresetwindow.h"

#include "mainwindow/callsinturn.h"
#include "mainwindow/ui/mainwindow.h"
#include "presetmanager/ui/presetwindow.h"
#include "presets/preferencefiles.h"

#include "framework/ui/singleinstance.h"

#include <QPointer>

#include <memory>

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
    auto renamed = std::make_shared<bool>(false);
    const auto shown = [window = QPointer<PresetWindow>(presets), from, to, renamed] {
        if (*renamed) {
            if (MainWindow* main = MainWinIfOpen())
                main->PresetRenamed(from, to);
        }
        if (window)
            window->PresetListRefill(
                [window, name = *renamed ? to : from] { window->SelectListed(name); });
    };
    if (from.isEmpty() || to == from) {
        shown();
    } else {
        const fw::FolderItem file = PreferenceFiles::presetFile(from);
        preferenceCalls().makeOrGive(
            file.path(),
            [file, to, renamed] {
                *renamed = bool(file.renameNoReplace(PreferenceFiles::presetFile(to)));
            },
            shown);
    }
    Close();
}
