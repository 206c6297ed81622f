#pragma once

#include "framework/ui/window.h"

// The settings window "Preferences". Opening it makes the roman numbering
// of the current settings usable (0 becomes 1); closing it lists the presets
// in the main window's menu afresh and loads the current preset again, so
// whatever was changed but not saved is dropped.
class PrefWindow : public fw::Window {
    Q_OBJECT
public:
    static const QString PresetMenuOutOfBounds;

    void Event_Open() override;
    void Event_Close() override;

protected:
    void Layout() override;

private:
    void reloadPresetMenu();
};

// The open settings window, built when none is open.
PrefWindow& PrefWin();
