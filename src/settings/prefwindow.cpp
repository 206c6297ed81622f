#include "settings/prefwindow.h"

#include "mainwindow/mainwindow.h"

#include "framework/core/errors.h"
#include "framework/ui/dialogs.h"
#include "framework/ui/singleinstance.h"

const QString PrefWindow::PresetMenuOutOfBounds = QStringLiteral("Message '9991");

void PrefWindow::Layout() {
    // Modal to the main window: while the settings are open, the batch, the
    // presets menu and the commands there wait, also during Undo.
    SetModalTo(fw::SingleInstance<MainWindow>::IfOpen());
    ApplyWindowProperties({.title = QStringLiteral("Preferences"),
                           .width = 600,
                           .height = 380,
                           .frame = fw::FrameKind::Sheet,
                           .closeButton = true,
                           .minimizeButton = false});
}

void PrefWindow::Event_Open() {
    // Only an open main window has settings to show; asking for one here
    // would build a main window while the program quits.
    MainWindow* main = fw::SingleInstance<MainWindow>::IfOpen();
    if (!main)
        return;
    RenameSettings& settings = main->Settings();
    if (settings.RomNameNummer == 0)
        settings.RomNameNummer = 1;
    if (settings.RomNameIncrement == 0)
        settings.RomNameIncrement = 1;
}

void PrefWindow::Event_Close() {
    try {
        reloadPresetMenu();
    } catch (const fw::OutOfBoundsException&) {
        fw::Dialogs::MsgBox(PresetMenuOutOfBounds);
    } catch (const fw::NilObjectException&) {
        reloadPresetMenu();
    } catch (const fw::Error&) {
    }
}

void PrefWindow::reloadPresetMenu() {
    MainWindow* main = fw::SingleInstance<MainWindow>::IfOpen();
    if (!main)
        return;
    main->GetPresetList();
    if (main->PreS < 0)
        main->PreS = 0;
    // The menu has no row selected after the refill, so this selection
    // always loads the preset again.
    main->PresetMenu().SetListIndex(main->PreS);
}

PrefWindow& PrefWin() {
    return fw::Instance<PrefWindow>();
}
