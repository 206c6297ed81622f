#pragma once

#include "presetmanager/presetrules.h"

#include "framework/ui/controlrow.h"
#include "framework/ui/label.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/textfield.h"
#include "framework/ui/window.h"

#include <array>

// The layout of the two preset name dialogs, which differ only in their name
// field's name and their first button's caption: the field, the first
// button (the default, for Return), Cancel (for Escape) and the note.
consteval std::array<fw::ControlRow, 4> PresetNameDialogLayout(const char* field,
                                                               const char* action) {
    using enum fw::ControlKind;
    // clang-format off
    const fw::ControlRow rows[] = {
        {.kind = TextField, .name = field, .left = 35, .top = 19, .width = 211, .height = 22,
         .spokenName = "Preset Name", .limit = presetrules::NameLimit, .tabIndex = 0},
        {.kind = PushButton, .name = "PushButton1", .left = 156, .top = 67, .width = 90, .height = 20,
         .text = action, .defaultButton = true},
        {.kind = PushButton, .name = "PushButton2", .left = 35, .top = 67, .width = 90, .height = 20,
         .text = "Cancel", .cancelButton = true},
        {.kind = Label, .name = "StaticText1", .left = 35, .top = 44, .width = 211, .height = 12,
         .text = "Note: Maximum 24 characters.", .textSize = 10, .align = Qt::AlignCenter},
    };
    // clang-format on
    // Text in the platform's font at 12 pixels, and only the name field in
    // the Tab key's way, unless a row says otherwise.
    return fw::WithDefaults(rows, {.font = "System", .textSize = 12, .tabStops = false});
}

// The rows of that layout which the dialogs' shared code reaches.
inline constexpr int NameFieldRow = 0;
inline constexpr int ActionButtonRow = 1;
static_assert(PresetNameDialogLayout("", "")[NameFieldRow].kind == fw::ControlKind::TextField &&
              PresetNameDialogLayout("", "")[ActionButtonRow].kind == fw::ControlKind::PushButton);

// What the Add Preset and Rename Preset dialogs share: a movable modal
// dialog over the preset window, opened with the selected preset's name
// selected whole, whose name may hold neither ":" nor "/" and whose first
// button needs a name. Closing it gives the preset window the focus back.
class PresetNameDialog : public fw::Window {
    Q_OBJECT
public:
    void Event_Open() override;
    void Event_Close() override;

protected:
    explicit PresetNameDialog(QString title) : title_(std::move(title)) {}

    void Layout() override;

    fw::TextField& NameField() const { return TableControl<fw::TextField>(NameFieldRow); }
    fw::PushButton& ActionButton() const { return TableControl<fw::PushButton>(ActionButtonRow); }

    // The name rule, on every change of the field's text: a refused
    // character is told and the name cut before it.
    void nameChanged();

private:
    QString title_;
};
