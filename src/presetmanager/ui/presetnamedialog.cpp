/*
 * Runs what the name dialogs share: Layout ties the dialog to its parent window, Event_Open seeds
 * the name field, and nameChanged applies the name rule then and whenever a derived dialog's text
 * hook calls it. The other windows are looked up at each use, since they may not be open.
 */
#include "presetmanager/ui/presetnamedialog.h"

#include "presetmanager/presetrules.h"
#include "presetmanager/ui/presetwindow.h"
#include "settings/ui/prefwindow.h"

#include "framework/ui/dialogs.h"
#include "framework/ui/singleinstance.h"

void PresetNameDialog::Layout() {
    fw::Window* over = fw::SingleInstance<PresetWindow>::IfOpen();
    if (!over)
        over = fw::SingleInstance<PrefWindow>::IfOpen();
    SetModalTo(over);
    ApplyWindowProperties({.title = title_,
                           .width = 280,
                           .height = 100,
                           .frame = fw::FrameKind::MovableModal,
                           .closeButton = false,
                           .minimizeButton = false,
                           .menuBar = false});
}

// Seeding the field counts as a change: an empty name starts with the first
// button disabled.
void PresetNameDialog::Event_Open() {
    const PresetWindow* presets = fw::SingleInstance<PresetWindow>::IfOpen();
    NameField().SetText(presets ? presets->SelectedName() : QString());
    nameChanged();
    // Selecting comes after nameChanged, which may have replaced the text; NameLimit as the length
    // covers the longest name that can be typed.
    NameField().SetSelStart(0);
    NameField().SetSelLength(presetrules::NameLimit);
}

void PresetNameDialog::Event_Close() {
    if (PresetWindow* presets = fw::SingleInstance<PresetWindow>::IfOpen())
        presets->Show();
}

void PresetNameDialog::nameChanged() {
    const QString name = NameField().Text();
    if (const std::optional<presetrules::Refused> refused = presetrules::FirstRefused(name)) {
        fw::Dialogs::MsgBox(presetrules::RefusedMessage(refused->character), this);
        NameField().SetText(name.left(refused->position));
        Refresh();
    }
    // The field is read again because the cut may have emptied it: "/abc" leaves nothing, which
    // disables the button, while name still holds the old text.
    ActionButton().SetEnabled(!NameField().Text().isEmpty());
}
