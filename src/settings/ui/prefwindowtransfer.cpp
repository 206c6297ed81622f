#include "mainwindow/ui/mainwindow.h"
#include "settings/settingsforms.h"
#include "settings/ui/prefwindow.h"

#include "framework/ui/singleinstance.h"

#include <QDir>
#include <optional>
#include <span>
#include <variant>

// Filling the window from the main window's settings when it opens, and
// storing it back just before a preset is saved. Both walk a table of steps
// in a fixed order, so the controls' handlers run between steps exactly as
// the window expects: a transfer row moves one setting in one form, a window
// step does what a row cannot say.

namespace {

using Member = std::variant<std::monostate, int32_t RenameSettings::*, bool RenameSettings::*,
                            QString RenameSettings::*>;

enum class Form {
    // Filling
    AsHeld,
    Decimal,
    ZeroAsEmpty,
    ZeroAsOne,
    Formatted,
    Checked,
    // A box that already shows the value raises no event of its own, so its
    // handler runs all the same and what it sets follows the new value.
    CheckedAlways,
    Row,
    ModeRow,
    // Storing
    Text,
    Number,
    NumberNotZero,
    Check,
    RowNotNegative,
    RowAsText,
    SeparatorText, // also stores the row into `second`
    SpaceToken,
};

struct Step {
    int control = -1;
    Member member;
    Form form = Form::AsHeld;
    void (PrefWindow::*windowStep)() = nullptr;
    int32_t RenameSettings::*second = nullptr;
};

consteval int C(const char* name) {
    return fw::ControlIndex(PrefWinLayout, name);
}

constexpr Step Do(void (PrefWindow::*step)()) {
    return Step{.windowStep = step};
}

using R = RenameSettings;

// What loading a preset shows of its own rename mode: that mode's fields,
// and for the modes that stamp dates into prefix and suffix, the separator
// menus and "add it after" boxes too.
struct LoadCase {
    int mode;
    std::span<const Step> fields;
    bool stamps = false;
};

} // namespace

struct PrefWindowSteps {
    // clang-format off
    // Filling on opening: the opening rows, the rows that loading a preset
    // shares with it (below), then the name list and the mode.
    static constexpr Step FillOpening[] = {
        {C("PrefMenuTab"), &R::PrefTabIndex, Form::Row},
        {C("MWCurrentPreset"), {}, Form::AsHeld}, // the main window's preset name
        {C("TargetFolderMonitorFeld"), &R::DefaultTargetFolder, Form::AsHeld},
        {C("AddFilesBox"), &R::AddFilesStatus, Form::Checked},
        {C("SubFolderBox"), &R::SubFolderStatus, Form::Checked},
        {C("OFDateBox"), &R::OFDateStatus, Form::Checked},
        Do(&PrefWindow::fillDefaultFolder),
        Do(&PrefWindow::fillCopyOrMove),
        {C("QuitAfterJobBox"), &R::QuitAfterJob, Form::Checked},
        {C("PrefixMenu"), &R::MenuPrefix, Form::Row},
        {C("SuffixMenu"), &R::MenuSuffix, Form::Row},
        {C("NummerFeld"), &R::NameNummer, Form::Formatted},
        {C("IncrementFeld"), &R::NameIncrement, Form::Decimal},
        {C("PrefixFeld"), &R::NamePrefix, Form::AsHeld},
        {C("SuffixFeld"), &R::NameSuffix, Form::AsHeld},
        {C("LastIndexBox"), &R::NameNrLastStatus, Form::Checked},
    };
    static constexpr Step FillClosing[] = {
        {C("NameListFilePathFeld"), &R::ImportFileListPath, Form::AsHeld},
        {C("NameListSepMenu"), &R::ImportFileListSep, Form::Row},
        Do(&PrefWindow::fillNameList),
        {C("RenameMenu"), &R::RenameMenuIndex, Form::ModeRow},
    };

    static constexpr Step Store[] = {
        {C("PrefMenuTab"), &R::PrefTabIndex, Form::Row},
        {C("UseCopyFileBox"), &R::UseCopyFile, Form::Check},
        {C("UseMoveFileBox"), &R::UseMoveFile, Form::Check},
        {C("AddFilesBox"), &R::AddFilesStatus, Form::Check},
        {C("SubFolderBox"), &R::SubFolderStatus, Form::Check},
        {C("OFDateBox"), &R::OFDateStatus, Form::Check},
        {C("QuitAfterJobBox"), &R::QuitAfterJob, Form::Check},
        {C("RenameMenu"), &R::RenameMenuIndex, Form::RowAsText},
        {C("LastIndexBox"), &R::NameNrLastStatus, Form::Check},
        Do(&PrefWindow::storeNumberFormat),
        Do(&PrefWindow::storeFirstNumber),
        {C("IncrementFeld"), &R::NameIncrement, Form::NumberNotZero},
        {C("PrefixFeld"), &R::NamePrefix, Form::Text},
        {C("SuffixFeld"), &R::NameSuffix, Form::Text},
        {C("PrefixMDSep"), &R::PrefixDSep, Form::SeparatorText, nullptr, &R::PrefixDSepIDX},
        {C("PrefixMPSep"), &R::PrefixPSep, Form::SeparatorText, nullptr, &R::PrefixPSepIDX},
        {C("SuffixMDSep"), &R::SuffixDSep, Form::SeparatorText, nullptr, &R::SuffixDSepIDX},
        {C("SuffixMSSep"), &R::SuffixSSep, Form::SeparatorText, nullptr, &R::SuffixSSepIDX},
        {C("PrefixMenuAdd"), &R::PrefixAddA, Form::Check},
        {C("SuffixMenuAdd"), &R::SuffixAddA, Form::Check},
        {C("PrefixMenu"), &R::MenuPrefix, Form::RowNotNegative},
        {C("SuffixMenu"), &R::MenuSuffix, Form::RowNotNegative},
        Do(&PrefWindow::storeRandomBounds),
        {C("PrefPrefRandomFeld"), &R::RandomPrefix, Form::Text},
        {C("PrefSufRandomFeld"), &R::RandomSuffix, Form::Text},
        {C("FindFeld"), &R::NameFind, Form::SpaceToken},
        {C("ReplaceFeld"), &R::NameReplace, Form::SpaceToken},
        {C("ExtensionField"), &R::FileExtensionNEW, Form::Text},
        {C("TruncateField"), &R::TruncatePiece, Form::Number},
        {C("NummerRomFeld"), &R::RomNameNummer, Form::Number},
        {C("IncrementRomFeld"), &R::RomNameIncrement, Form::Number},
        {C("PrefixRomFeld"), &R::RomNamePrefix, Form::Text},
        {C("SuffixRomFeld"), &R::RomNameSuffix, Form::Text},
        {C("PrefixAddRomFeld"), &R::RomAddPrefix, Form::Number},
        {C("PrefixAddRomSepFeld"), &R::RomAddPrefixSep, Form::SpaceToken},
        {C("SuffixAddRomFeld"), &R::RomAddSuffix, Form::Number},
        {C("SuffixAddRomSepFeld"), &R::RomAddSuffixSep, Form::SpaceToken},
        {C("AddAtPositionField"), &R::AddAtPos, Form::Number},
        {C("AddAtPositionTextField"), &R::AddAtPosText, Form::Text},
        Do(&PrefWindow::storeNameList),
    };
    // clang-format on

    // Loading a preset from the preset window: the options every mode
    // shares, then the fields of the preset's own mode, then its row. The
    // rows of a mode's own fields are those of the opening.
    static constexpr Step LoadCommon[] = {
        {C("MWCurrentPreset"), {}, Form::AsHeld},
        {C("TargetFolderMonitorFeld"), &R::DefaultTargetFolder, Form::AsHeld},
        {C("UseCopyFileBox"), &R::UseCopyFile, Form::CheckedAlways},
        {C("UseMoveFileBox"), &R::UseMoveFile, Form::CheckedAlways},
        {C("AddFilesBox"), &R::AddFilesStatus, Form::Checked},
        {C("SubFolderBox"), &R::SubFolderStatus, Form::Checked},
        {C("OFDateBox"), &R::OFDateStatus, Form::Checked},
        {C("QuitAfterJobBox"), &R::QuitAfterJob, Form::Checked},
        {C("PrefixMenu"), &R::MenuPrefix, Form::Row},
        {C("SuffixMenu"), &R::MenuSuffix, Form::Row},
    };
    static constexpr Step LoadIndex[] = {
        {C("LastIndexBox"), &R::NameNrLastStatus, Form::CheckedAlways},
        {C("IncrementFeld"), &R::NameIncrement, Form::Decimal},
        {C("PrefixFeld"), &R::NamePrefix, Form::AsHeld},
        {C("SuffixFeld"), &R::NameSuffix, Form::AsHeld},
    };
    static constexpr Step LoadPrefixAndSuffix[] = {
        {C("PrefixFeld"), &R::NamePrefix, Form::AsHeld},
        {C("SuffixFeld"), &R::NameSuffix, Form::AsHeld},
    };
    static constexpr std::span<const Step> LoadPrefix{LoadPrefixAndSuffix, 1};
    static constexpr std::span<const Step> LoadSuffix{LoadPrefixAndSuffix + 1, 1};
    static constexpr Step StampRows[] = {
        {C("PrefixMDSep"), &R::PrefixDSepIDX, Form::Row},
        {C("PrefixMPSep"), &R::PrefixPSepIDX, Form::Row},
        {C("SuffixMDSep"), &R::SuffixDSepIDX, Form::Row},
        {C("SuffixMSSep"), &R::SuffixSSepIDX, Form::Row},
        {C("PrefixMenuAdd"), &R::PrefixAddA, Form::Checked},
        {C("SuffixMenuAdd"), &R::SuffixAddA, Form::Checked},
    };
    // Both random panels, which one set of settings serves: the one that
    // saving reads is the other mode's panel.
    static constexpr Step RandomRows[] = {
        {C("PrefRandomURangeFeld"), &R::RandomRangeU, Form::AsHeld},
        {C("PrefRandomORangeFeld"), &R::RandomRangeO, Form::AsHeld},
        {C("SufRandomURangeFeld"), &R::RandomRangeU, Form::AsHeld},
        {C("SufRandomORangeFeld"), &R::RandomRangeO, Form::AsHeld},
        {C("PrefPrefRandomFeld"), &R::RandomPrefix, Form::AsHeld},
        {C("SufPrefRandomFeld"), &R::RandomPrefix, Form::AsHeld},
        {C("PrefSufRandomFeld"), &R::RandomSuffix, Form::AsHeld},
        {C("SufSufRandomFeld"), &R::RandomSuffix, Form::AsHeld},
    };
    static constexpr Step ReplaceRows[] = {
        {C("FindFeld"), &R::NameFind, Form::AsHeld},
        {C("ReplaceFeld"), &R::NameReplace, Form::AsHeld},
    };
    static constexpr Step ExtensionRows[] = {
        {C("ExtensionField"), &R::FileExtensionNEW, Form::AsHeld},
    };
    static constexpr Step TruncateRows[] = {
        {C("TruncateField"), &R::TruncatePiece, Form::ZeroAsEmpty},
    };
    static constexpr Step RomanIndexRows[] = {
        {C("NummerRomFeld"), &R::RomNameNummer, Form::ZeroAsOne},
        {C("IncrementRomFeld"), &R::RomNameIncrement, Form::ZeroAsOne},
        {C("PrefixRomFeld"), &R::RomNamePrefix, Form::AsHeld},
        {C("SuffixRomFeld"), &R::RomNameSuffix, Form::AsHeld},
    };
    static constexpr Step RomanAffixRows[] = {
        {C("PrefixAddRomFeld"), &R::RomAddPrefix, Form::ZeroAsEmpty},
        {C("PrefixAddRomSepFeld"), &R::RomAddPrefixSep, Form::AsHeld},
        {C("SuffixAddRomFeld"), &R::RomAddSuffix, Form::ZeroAsEmpty},
        {C("SuffixAddRomSepFeld"), &R::RomAddSuffixSep, Form::AsHeld},
    };
    static constexpr Step InsertRows[] = {
        {C("AddAtPositionField"), &R::AddAtPos, Form::Decimal},
        {C("AddAtPositionTextField"), &R::AddAtPosText, Form::AsHeld},
    };
    static constexpr Step LoadNameList[] = {
        {C("NameListSepMenu"), &R::ImportFileListSep, Form::Row},
        {C("NameListFilePathFeld"), &R::ImportFileListPath, Form::AsHeld},
        Do(&PrefWindow::loadPresetNameList),
    };
    static constexpr LoadCase LoadCases[] = {
        {0, LoadIndex, true},
        {2, LoadPrefixAndSuffix, true},
        {3, LoadPrefix, true},
        {4, LoadSuffix, true},
        {5, RandomRows},
        {6, RandomRows},
        {8, ReplaceRows},
        {10, ExtensionRows},
        {12, {}},
        {13, {}},
        {14, {}},
        {16, TruncateRows},
        {17, TruncateRows},
        {19, RomanIndexRows},
        {20, RomanAffixRows},
        {22, InsertRows},
        {24, LoadNameList},
    };
    static constexpr Step LoadModeRow{C("RenameMenu"), &R::RenameMenuIndex, Form::ModeRow};

    static constexpr std::span<const Step> Fill[] = {
        FillOpening,  StampRows,      RandomRows,     ReplaceRows, ExtensionRows,
        TruncateRows, RomanIndexRows, RomanAffixRows, InsertRows,  FillClosing,
    };

    static void fill(PrefWindow& window, MainWindow& main, const Step& step);
    static void store(PrefWindow& window, RenameSettings& settings, const Step& step);
};

namespace {

MainWindow* openMainWindow() {
    return fw::SingleInstance<MainWindow>::IfOpen();
}

// A row a menu lacks, or a page a tab panel lacks, shows nothing instead of
// failing the window's opening.
void selectRow(fw::PopupMenu& menu, int row) {
    menu.SetListIndex(row >= 0 && row < menu.ListCount() ? row : -1);
}

QString fillText(Form form, RenameSettings& settings, const Member& member) {
    if (auto* text = std::get_if<QString R::*>(&member))
        return form == Form::ModeRow ? QString() : settings.**text;
    int32_t& number = settings.*std::get<int32_t R::*>(member);
    switch (form) {
    case Form::ZeroAsEmpty:
        return settingsforms::ZeroAsEmpty(number);
    case Form::ZeroAsOne:
        if (number == 0)
            number = 1;
        return settingsforms::Decimal(number);
    case Form::Formatted:
        return settingsforms::Formatted(number, settings.NameNummerFormat);
    default:
        return settingsforms::Decimal(number);
    }
}

int fillRow(Form form, const RenameSettings& settings, const Member& member) {
    if (form == Form::ModeRow)
        return settingsforms::ModeRow(settings.*std::get<QString R::*>(member));
    return settings.*std::get<int32_t R::*>(member);
}

} // namespace

void PrefWindowSteps::fill(PrefWindow& window, MainWindow& main, const Step& step) {
    if (step.windowStep) {
        (window.*step.windowStep)();
        return;
    }
    RenameSettings& settings = main.Settings();
    fw::Control& control = window.TableControl<fw::Control>(step.control);
    switch (PrefWinLayout[step.control].kind) {
    case fw::ControlKind::CheckBox: {
        auto& box = static_cast<fw::CheckBox&>(control);
        const bool value = settings.*std::get<bool R::*>(step.member);
        if (step.form == Form::CheckedAlways && box.Value() == value && box.Action)
            box.Action();
        else
            box.SetValue(value);
        break;
    }
    case fw::ControlKind::PopupMenu:
        selectRow(static_cast<fw::PopupMenu&>(control), fillRow(step.form, settings, step.member));
        break;
    case fw::ControlKind::TabPanel: {
        auto& panel = static_cast<fw::TabPanel&>(control);
        const int page = fillRow(step.form, settings, step.member);
        if (page >= 0 && page < panel.TabCount())
            panel.SetValue(page);
        break;
    }
    case fw::ControlKind::TextField:
        static_cast<fw::TextField&>(control).SetText(fillText(step.form, settings, step.member));
        break;
    case fw::ControlKind::Label: {
        auto& label = static_cast<fw::Label&>(control);
        if (std::holds_alternative<std::monostate>(step.member))
            label.SetText(main.PresetMenu().Text());
        else
            label.SetText(fillText(step.form, settings, step.member));
        break;
    }
    default:
        break;
    }
}

void PrefWindowSteps::store(PrefWindow& window, RenameSettings& settings, const Step& step) {
    if (step.windowStep) {
        (window.*step.windowStep)();
        return;
    }
    fw::Control& control = window.TableControl<fw::Control>(step.control);
    const fw::ControlKind kind = PrefWinLayout[step.control].kind;
    auto textOf = [&] {
        if (kind == fw::ControlKind::Label)
            return static_cast<fw::Label&>(control).Text();
        return static_cast<fw::TextField&>(control).Text();
    };
    auto rowOf = [&] {
        if (kind == fw::ControlKind::TabPanel)
            return static_cast<fw::TabPanel&>(control).Value();
        return static_cast<fw::PopupMenu&>(control).ListIndex();
    };
    switch (step.form) {
    case Form::Check:
        settings.*std::get<bool R::*>(step.member) = static_cast<fw::CheckBox&>(control).Value();
        break;
    case Form::Row:
        settings.*std::get<int32_t R::*>(step.member) = rowOf();
        break;
    case Form::RowNotNegative:
        settings.*std::get<int32_t R::*>(step.member) = std::max(rowOf(), 0);
        break;
    case Form::RowAsText:
        settings.*std::get<QString R::*>(step.member) = settingsforms::RowAsText(rowOf());
        break;
    case Form::SeparatorText: {
        auto& menu = static_cast<fw::PopupMenu&>(control);
        settings.*std::get<QString R::*>(step.member) = settingsforms::SeparatorText(menu.Text());
        settings.*step.second = menu.ListIndex();
        break;
    }
    case Form::Number:
        settings.*std::get<int32_t R::*>(step.member) = settingsforms::Number(textOf());
        break;
    case Form::NumberNotZero: {
        const int32_t number = settingsforms::Number(textOf());
        settings.*std::get<int32_t R::*>(step.member) = number == 0 ? 1 : number;
        break;
    }
    case Form::SpaceToken:
        settings.*std::get<QString R::*>(step.member) = settingsforms::SpaceToken(textOf());
        break;
    default:
        settings.*std::get<QString R::*>(step.member) = textOf();
        break;
    }
}

// ----------------------------------------------------------------------------
// Filling

void PrefWindow::Event_Open() {
    // Only an open main window has settings to show; asking for one here
    // would build a main window while the program quits.
    MainWindow* main = openMainWindow();
    if (!main)
        return;
    for (std::span<const Step> part : PrefWindowSteps::Fill) {
        for (const Step& step : part)
            PrefWindowSteps::fill(*this, *main, step);
    }
    Refresh();
}

void PrefWindow::fillDefaultFolder() {
    showDefaultFolderState();
}

void PrefWindow::fillCopyOrMove() {
    const RenameSettings& settings = openMainWindow()->Settings();
    // Checking a box runs its rules, which turn it off again without a
    // usable folder.
    if (settings.UseCopyFile)
        UseCopyFileBox().SetValue(true);
    else if (settings.UseMoveFile)
        UseMoveFileBox().SetValue(true);
}

void PrefWindow::fillNameList() {
    MainWindow& main = *openMainWindow();
    const QString path = main.Settings().ImportFileListPath;
    const QStringList& names = main.Derived().ImportFileListArray;
    const bool listed =
        QDir::isAbsolutePath(path) && fw::FolderItem(path).exists() && !names.isEmpty();
    if (listed)
        showNames(names);
    showNameListFound(listed);
}

// ----------------------------------------------------------------------------
// Showing a preset loaded from the preset window

void PrefWindow::ShowLoadedPreset() {
    MainWindow* main = openMainWindow();
    if (!main)
        return;
    for (const Step& step : PrefWindowSteps::LoadCommon)
        PrefWindowSteps::fill(*this, *main, step);
    const std::optional<int32_t> mode = settingsforms::LoadedMode(main->Settings().RenameMenuIndex);
    if (!mode)
        return;
    for (const LoadCase& loaded : PrefWindowSteps::LoadCases) {
        if (loaded.mode != *mode)
            continue;
        for (const Step& step : loaded.fields)
            PrefWindowSteps::fill(*this, *main, step);
        if (loaded.stamps) {
            for (const Step& step : PrefWindowSteps::StampRows)
                PrefWindowSteps::fill(*this, *main, step);
        }
    }
    PrefWindowSteps::fill(*this, *main, PrefWindowSteps::LoadModeRow);
}

// The list file is read afresh; one that is missing or cannot be read
// leaves the list empty and its path red.
void PrefWindow::loadPresetNameList() {
    const QString path = openMainWindow()->Settings().ImportFileListPath;
    if (QDir::isAbsolutePath(path) && fw::FolderItem(path).exists()) {
        showNameListFound(GetNameList(fw::FolderItem(path)));
        return;
    }
    TempImportNameListArray.clear();
    Listbox1().DeleteAllRows();
    showNameListFound(false);
}

// ----------------------------------------------------------------------------
// Storing

void PrefWindow::SetPref() {
    MainWindow* main = openMainWindow();
    if (!main)
        return;
    for (const Step& step : PrefWindowSteps::Store)
        PrefWindowSteps::store(*this, main->Settings(), step);
}

void PrefWindow::storeNumberFormat() {
    openMainWindow()->Settings().NameNummerFormat = TempValueFormat;
}

// While the last index is used, the field shows that index, not the first
// number, which stays as it was.
void PrefWindow::storeFirstNumber() {
    if (!LastIndexBox().Value())
        openMainWindow()->Settings().NameNummer = settingsforms::Number(NummerFeld().Text());
}

void PrefWindow::storeRandomBounds() {
    RenameSettings& settings = openMainWindow()->Settings();
    std::tie(settings.RandomRangeU, settings.RandomRangeO) =
        settingsforms::RandomBounds(PrefRandomURangeFeld().Text(), PrefRandomORangeFeld().Text());
}

// Without names loaded in the window, the main window keeps its own list. A
// stored separator the menu has no row for stays as it was, and with it the
// reader's rule for it.
void PrefWindow::storeNameList() {
    if (TempImportNameListArray.isEmpty())
        return;
    MainWindow& main = *openMainWindow();
    main.Derived().ImportFileListArray = TempImportNameListArray;
    if (const int row = NameListSepMenu().ListIndex(); row >= 0)
        main.Settings().ImportFileListSep = row;
    main.Settings().ImportFileListPath = NameListFilePathFeld().Text();
}
