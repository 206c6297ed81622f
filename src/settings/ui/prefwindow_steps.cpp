#include "mainwindow/ui/mainwindow.h"
#include "settings/settingsforms.h"
#include "settings/ui/prefwindow.h"

#include <tuple>

// The window steps that the transfer's rows name where a row cannot say what
// filling or storing a setting takes.

void PrefWindow::fillPresetName() {
    MWCurrentPreset().SetText(MainWinIfOpen()->PresetMenu().Text());
}

void PrefWindow::fillDefaultFolder() {
    showDefaultFolderState();
}

void PrefWindow::fillCopyOrMove() {
    const RenameSettings& settings = MainWinIfOpen()->Settings();
    // Checking a box runs its rules, which turn it off again without a
    // usable folder.
    if (settings.UseCopyFile)
        UseCopyFileBox().SetValue(true);
    else if (settings.UseMoveFile)
        UseMoveFileBox().SetValue(true);
}

void PrefWindow::fillNameList() {
    MainWindow& main = *MainWinIfOpen();
    lookAtNameList(main.Settings().ImportFileListPath, false,
                   [this, names = main.Derived().ImportFileListArray](const NameListLook& look) {
                       const bool listed = look.exists && !names.isEmpty();
                       if (listed)
                           showNames(names);
                       showNameListFound(listed);
                   });
}

// The list file is read afresh; one that is missing or cannot be read
// leaves the list empty and its path red.
void PrefWindow::loadPresetNameList() {
    lookAtNameList(
        MainWinIfOpen()->Settings().ImportFileListPath, true,
        [this](const NameListLook& look) { showNameListFound(showNameList(look.names)); });
}

void PrefWindow::storeNumberFormat() {
    MainWinIfOpen()->Settings().NameNummerFormat = TempValueFormat;
}

// While the last index is used, the field shows that index, not the first
// number, which stays as it was.
void PrefWindow::storeFirstNumber() {
    if (!LastIndexBox().Value())
        MainWinIfOpen()->Settings().NameNummer = settingsforms::Number(NummerFeld().Text());
}

void PrefWindow::storeRandomBounds() {
    RenameSettings& settings = MainWinIfOpen()->Settings();
    std::tie(settings.RandomRangeU, settings.RandomRangeO) =
        settingsforms::RandomBounds(PrefRandomURangeFeld().Text(), PrefRandomORangeFeld().Text());
}

// Without names loaded in the window, the main window keeps its own list. A
// stored separator the menu has no row for stays as it was, and with it the
// reader's rule for it.
void PrefWindow::storeNameList() {
    if (TempImportNameListArray.isEmpty())
        return;
    MainWindow& main = *MainWinIfOpen();
    main.Derived().ImportFileListArray = TempImportNameListArray;
    if (const int row = NameListSepMenu().ListIndex(); row >= 0)
        main.Settings().ImportFileListSep = row;
    main.Settings().ImportFileListPath = NameListFilePathFeld().Text();
}
