#include "mainwindow/ui/mainwindow.h"
#include "presets/presetformat.h"
#include "settings/settingsforms.h"
#include "settings/ui/prefwindow.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <variant>

// Filling the window from the main window's settings when it opens, and
// storing it back just before a preset is saved. The settings table names
// each setting's control; the forms it takes there follow from the control's
// kind and the setting's form, unless a row of Unplain says otherwise.
// Filling walks lists of steps in a fixed order, so the controls' handlers
// run between steps exactly as the window expects: a step shows one setting
// by its row, or is a window step that does what a row cannot say. A setting
// that no list names is shown after them.

namespace {

using R = RenameSettings;
using Panel = settingsforms::ModePanel;
using WindowStep = void (PrefWindow::*)();

// How a setting travels between its member and its control.
enum class Conversion {
    None, // a window step moves it, if anything does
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
    ModeRow,
    // Both
    Row,
    // Storing
    Text,
    Number,
    NumberNotZero,
    Check,
    RowNotNegative,
    RowAsText,
    SeparatorText,
};
using enum Conversion;

constexpr int NoControl = -1;

// A setting's row: its control, how filling shows it and how storing takes
// it back.
struct SettingControl {
    SettingMember member;
    int control = NoControl;
    Conversion fill = None;
    Conversion store = None;
    // Stores what no form can say, in the row's place.
    WindowStep storeStep = nullptr;
    // A second control that shows the same setting; storing never reads it.
    int twin = NoControl;
};

// What a setting's row says where its control's kind and its value's form
// do not say all; its control is the one the settings table names.
struct Unlike {
    SettingMember member;
    Conversion fill = None;
    Conversion store = None;
    WindowStep storeStep = nullptr;
    const char* twin = nullptr;
};

// One step of filling: a setting shown in a control, or a window step.
struct Step {
    int control = NoControl;
    SettingMember member;
    Conversion form = None;
    WindowStep windowStep = nullptr;
};

consteval int C(const char* name) {
    return fw::ControlIndex(PrefWinLayout, name);
}

// What loading a preset shows of a panel of its own rename mode: the
// panel's fields, and for the prefix and suffix panels the stamps' separator
// menus and "add it after" boxes too, once after all of the mode's panels.
struct PanelLoad {
    Panel panel;
    std::span<const Step> fields;
    bool stamps = false;
};

} // namespace

struct PrefWindowSteps {
    // clang-format off
    // The settings whose forms in the window are not the plain ones of their
    // control's kind; every other setting with a control in the settings
    // table shows its value as it is held, and a check box its Boolean.
    static constexpr Unlike Unplain[] = {
    //   setting                 fill         store
        // Opening fills the copy and move boxes by a window step: their rules
        // need the default folder shown first.
        {&R::UseCopyFile,        None,        Check},
        {&R::UseMoveFile,        None,        Check},
        {&R::RenameMenuIndex,    ModeRow,     RowAsText},
        {&R::NameNummerFormat,   None,        None,          &PrefWindow::storeNumberFormat},
        {&R::NameNummer,         Formatted,   None,          &PrefWindow::storeFirstNumber},
        {&R::NameIncrement,      Decimal,     NumberNotZero},
        // A separator menu shows its stored row and stores the row's text too.
        {&R::PrefixDSep,         None,        SeparatorText},
        {&R::PrefixPSep,         None,        SeparatorText},
        {&R::SuffixDSep,         None,        SeparatorText},
        {&R::SuffixSSep,         None,        SeparatorText},
        {&R::MenuPrefix,         Row,         RowNotNegative},
        {&R::MenuSuffix,         Row,         RowNotNegative},
        // Both random panels show the one set of random settings; storing
        // reads the prefix mode's panel, both bounds in one step.
        {&R::RandomRangeU,       AsHeld,      None,          &PrefWindow::storeRandomBounds,
            "SufRandomURangeFeld"},
        {&R::RandomRangeO,       AsHeld,      None,          nullptr, "SufRandomORangeFeld"},
        {&R::RandomPrefix,       AsHeld,      Text,          nullptr, "SufPrefRandomFeld"},
        {&R::RandomSuffix,       AsHeld,      Text,          nullptr, "SufSufRandomFeld"},
        {&R::TruncatePiece,      ZeroAsEmpty, Number},
        {&R::RomNameNummer,      ZeroAsOne,   Number},
        {&R::RomNameIncrement,   ZeroAsOne,   Number},
        {&R::RomAddPrefix,       ZeroAsEmpty, Number},
        {&R::RomAddSuffix,       ZeroAsEmpty, Number},
        // The name list file and its separator are stored in one step, and
        // only with names loaded in the window.
        {&R::ImportFileListPath, AsHeld,      None,          &PrefWindow::storeNameList},
        {&R::ImportFileListSep,  Row,         None},
        // A folder chosen or dropped is the jobs' target at once.
        {&R::DefaultTargetFolder, AsHeld,     None},
    };
    // clang-format on

    // One row per preset setting, in the settings table's order, which is
    // the order storing takes them. Storing only reads the controls, so no
    // handler runs between its steps.
    static const std::array<SettingControl, PresetKeyCount> Controls;

    // Filling on opening: the opening steps, the steps that loading a preset
    // shares with it (below), then the name list and the mode.
    static const Step FillOpening[];
    static const Step FillClosing[];

    // Loading a preset from the preset window: the options every mode
    // shares, then the fields of the panels of the preset's own mode, then
    // its row. The steps of a panel's fields are mostly those of the opening.
    static const Step LoadCommon[];
    static const Step LoadIndex[];
    static const Step LoadPrefix[];
    static const Step LoadSuffix[];
    static const Step StampRows[];
    static const Step RandomRows[];
    static const Step ReplaceRows[];
    static const Step ExtensionRows[];
    static const Step TruncateRows[];
    static const Step RomanIndexRows[];
    static const Step RomanAffixRows[];
    static const Step InsertRows[];
    static const Step LoadNameList[];
    static const PanelLoad PanelLoads[];
    static const Step LoadModeRow;

    static const std::span<const Step> Fill[];

    static void fill(PrefWindow& window, MainWindow& main, const Step& step);
    static void store(PrefWindow& window, RenameSettings& settings, const SettingControl& row);
};

namespace {

constexpr fw::ControlKind kindOf(int control) {
    return PrefWinLayout[size_t(control)].kind;
}

// The forms a control of its kind takes for a value of the setting's form.
consteval std::pair<Conversion, Conversion> plainForms(int control, ValueForm form) {
    switch (kindOf(control)) {
    case fw::ControlKind::CheckBox:
        return {Checked, Check};
    case fw::ControlKind::TextField:
        return form == ValueForm::Integer ? std::pair(Decimal, Number) : std::pair(AsHeld, Text);
    case fw::ControlKind::PopupMenu:
    case fw::ControlKind::TabPanel:
        return {Row, Row};
    default:
        throw "a control of this kind needs its forms in PrefWindowSteps::Unplain";
    }
}

consteval SettingControl controlRow(const PresetKey& key) {
    SettingControl row{key.member};
    if (key.windowControl)
        row.control = C(key.windowControl);
    for (const Unlike& unlike : PrefWindowSteps::Unplain) {
        if (unlike.member != key.member)
            continue;
        row.fill = unlike.fill;
        row.store = unlike.store;
        row.storeStep = unlike.storeStep;
        if (unlike.twin)
            row.twin = C(unlike.twin);
        return row;
    }
    if (row.control != NoControl)
        std::tie(row.fill, row.store) = plainForms(row.control, key.form);
    return row;
}

} // namespace

constexpr std::array<SettingControl, PresetKeyCount> PrefWindowSteps::Controls = []() consteval {
    std::array<SettingControl, PresetKeyCount> rows{};
    for (size_t k = 0; k < rows.size(); ++k)
        rows[k] = controlRow(PresetKeyTable[k]);
    return rows;
}
();

namespace {

consteval const SettingControl& settingRow(SettingMember member) {
    for (const SettingControl& row : PrefWindowSteps::Controls) {
        if (row.member == member)
            return row;
    }
    throw "the setting has no row in PrefWindowSteps::Controls";
}

// The setting in its control, in its row's form or in the form given.
consteval Step Show(SettingMember member, Conversion form = None) {
    const SettingControl& row = settingRow(member);
    return {row.control, member, form == None ? row.fill : form};
}

// The setting in its row's second control.
consteval Step ShowTwin(SettingMember member) {
    const SettingControl& row = settingRow(member);
    return {row.twin, member, row.fill};
}

consteval Step Do(WindowStep step) {
    return Step{.windowStep = step};
}

} // namespace

constexpr Step PrefWindowSteps::FillOpening[] = {
    Show(&R::PrefTabIndex),
    Do(&PrefWindow::fillPresetName),
    Show(&R::DefaultTargetFolder),
    Show(&R::AddFilesStatus),
    Show(&R::SubFolderStatus),
    Show(&R::OFDateStatus),
    Do(&PrefWindow::fillDefaultFolder),
    Do(&PrefWindow::fillCopyOrMove),
    Show(&R::QuitAfterJob),
    Show(&R::MenuPrefix),
    Show(&R::MenuSuffix),
    Show(&R::NameNummer),
    Show(&R::NameIncrement),
    Show(&R::NamePrefix),
    Show(&R::NameSuffix),
    Show(&R::NameNrLastStatus),
};
constexpr Step PrefWindowSteps::FillClosing[] = {
    Show(&R::ImportFileListPath),
    Show(&R::ImportFileListSep),
    Do(&PrefWindow::fillNameList),
    Show(&R::RenameMenuIndex),
};

constexpr Step PrefWindowSteps::LoadCommon[] = {
    Do(&PrefWindow::fillPresetName),
    Show(&R::DefaultTargetFolder),
    Show(&R::UseCopyFile, CheckedAlways),
    Show(&R::UseMoveFile, CheckedAlways),
    Show(&R::AddFilesStatus),
    Show(&R::SubFolderStatus),
    Show(&R::OFDateStatus),
    Show(&R::QuitAfterJob),
    Show(&R::MenuPrefix),
    Show(&R::MenuSuffix),
};
constexpr Step PrefWindowSteps::LoadIndex[] = {
    Show(&R::NameNrLastStatus, CheckedAlways),
    Show(&R::NameIncrement),
};
constexpr Step PrefWindowSteps::LoadPrefix[] = {Show(&R::NamePrefix)};
constexpr Step PrefWindowSteps::LoadSuffix[] = {Show(&R::NameSuffix)};
constexpr Step PrefWindowSteps::StampRows[] = {
    Show(&R::PrefixDSepIDX), Show(&R::PrefixPSepIDX), Show(&R::SuffixDSepIDX),
    Show(&R::SuffixSSepIDX), Show(&R::PrefixAddA),    Show(&R::SuffixAddA),
};
// Both random panels: the one that saving reads is the other mode's panel.
constexpr Step PrefWindowSteps::RandomRows[] = {
    Show(&R::RandomRangeU),     Show(&R::RandomRangeO),     ShowTwin(&R::RandomRangeU),
    ShowTwin(&R::RandomRangeO), Show(&R::RandomPrefix),     ShowTwin(&R::RandomPrefix),
    Show(&R::RandomSuffix),     ShowTwin(&R::RandomSuffix),
};
constexpr Step PrefWindowSteps::ReplaceRows[] = {Show(&R::NameFind), Show(&R::NameReplace)};
constexpr Step PrefWindowSteps::ExtensionRows[] = {Show(&R::FileExtensionNEW)};
constexpr Step PrefWindowSteps::TruncateRows[] = {Show(&R::TruncatePiece)};
constexpr Step PrefWindowSteps::RomanIndexRows[] = {
    Show(&R::RomNameNummer),
    Show(&R::RomNameIncrement),
    Show(&R::RomNamePrefix),
    Show(&R::RomNameSuffix),
};
constexpr Step PrefWindowSteps::RomanAffixRows[] = {
    Show(&R::RomAddPrefix),
    Show(&R::RomAddPrefixSep),
    Show(&R::RomAddSuffix),
    Show(&R::RomAddSuffixSep),
};
constexpr Step PrefWindowSteps::InsertRows[] = {Show(&R::AddAtPos), Show(&R::AddAtPosText)};
constexpr Step PrefWindowSteps::LoadNameList[] = {
    Show(&R::ImportFileListSep),
    Show(&R::ImportFileListPath),
    Do(&PrefWindow::loadPresetNameList),
};
constexpr PanelLoad PrefWindowSteps::PanelLoads[] = {
    {Panel::Index, LoadIndex},
    {Panel::Prefix, LoadPrefix, true},
    {Panel::Suffix, LoadSuffix, true},
    {Panel::RandomPrefix, RandomRows},
    {Panel::RandomSuffix, RandomRows},
    {Panel::Replace, ReplaceRows},
    {Panel::Extension, ExtensionRows},
    {Panel::Case, {}},
    {Panel::Truncate, TruncateRows},
    {Panel::RomanIndex, RomanIndexRows},
    {Panel::RomanAffixes, RomanAffixRows},
    {Panel::Insert, InsertRows},
    {Panel::NameList, LoadNameList},
};
constexpr Step PrefWindowSteps::LoadModeRow = Show(&R::RenameMenuIndex);

constexpr std::span<const Step> PrefWindowSteps::Fill[] = {
    FillOpening,  StampRows,      RandomRows,     ReplaceRows, ExtensionRows,
    TruncateRows, RomanIndexRows, RomanAffixRows, InsertRows,  FillClosing,
};

namespace {

// The checks that the rows and steps above hold together, so that a wrong
// form, a control of the wrong kind or a setting left out fails the build.

template <class T> constexpr bool holds(const SettingMember& member) {
    return std::holds_alternative<T R::*>(member);
}

constexpr bool showsAsText(int control) {
    return kindOf(control) == fw::ControlKind::TextField ||
           kindOf(control) == fw::ControlKind::Label;
}

constexpr bool showsAsRow(int control) {
    return kindOf(control) == fw::ControlKind::PopupMenu ||
           kindOf(control) == fw::ControlKind::TabPanel;
}

constexpr bool fillFits(Conversion form, int control, const SettingMember& member) {
    switch (form) {
    case None:
        return true;
    case AsHeld:
        return showsAsText(control) && holds<QString>(member);
    case Decimal:
    case ZeroAsEmpty:
    case ZeroAsOne:
    case Formatted:
        return showsAsText(control) && holds<int32_t>(member);
    case Checked:
    case CheckedAlways:
        return kindOf(control) == fw::ControlKind::CheckBox && holds<bool>(member);
    case ModeRow:
        return kindOf(control) == fw::ControlKind::PopupMenu && holds<QString>(member);
    case Row:
        return showsAsRow(control) && holds<int32_t>(member);
    default:
        return false;
    }
}

constexpr bool storeFits(Conversion form, int control, const SettingMember& member) {
    switch (form) {
    case None:
        return true;
    case Text:
        return showsAsText(control) && holds<QString>(member);
    case Number:
    case NumberNotZero:
        return kindOf(control) == fw::ControlKind::TextField && holds<int32_t>(member);
    case Check:
        return kindOf(control) == fw::ControlKind::CheckBox && holds<bool>(member);
    case Row:
    case RowNotNegative:
        return showsAsRow(control) && holds<int32_t>(member);
    case RowAsText:
        return showsAsRow(control) && holds<QString>(member);
    case SeparatorText:
        return kindOf(control) == fw::ControlKind::PopupMenu && holds<QString>(member);
    default:
        return false;
    }
}

constexpr bool rowFits(const SettingControl& row) {
    if (row.control == NoControl)
        return row.fill == None && row.store == None && row.twin == NoControl;
    if (row.store != None && row.storeStep)
        return false;
    if (row.twin != NoControl && kindOf(row.twin) != kindOf(row.control))
        return false;
    return fillFits(row.fill, row.control, row.member) &&
           storeFits(row.store, row.control, row.member);
}

// An unplain row says something of a setting with a row in the settings
// table, and only one row speaks of each.
constexpr bool unplainRowsNameSettingsOnce() {
    for (const Unlike& unlike : PrefWindowSteps::Unplain) {
        int rows = 0;
        for (const Unlike& other : PrefWindowSteps::Unplain)
            rows += other.member == unlike.member;
        if (rows != 1)
            return false;
    }
    return true;
}

constexpr bool everyRowFits() {
    for (const SettingControl& row : PrefWindowSteps::Controls) {
        if (!rowFits(row))
            return false;
    }
    return true;
}

// A window step names no control. (Its address is never compared here: with
// the address sanitizer the compiler does not take it as a constant.)
constexpr bool openingShows(int control, const SettingMember& member) {
    for (std::span<const Step> part : PrefWindowSteps::Fill) {
        for (const Step& step : part) {
            if (step.control == control && step.member == member)
                return true;
        }
    }
    return false;
}

// The controls that a row fills but no list of steps above names, each
// with its setting, in the settings table's order: a new option needs no
// place of its own in those lists.
struct Unlisted {
    std::array<Step, 2 * PresetKeyCount> steps{};
    size_t count = 0;
};

constexpr Unlisted unlistedSteps() {
    Unlisted unlisted;
    auto add = [&](int control, const SettingMember& member, Conversion form) {
        if (control != NoControl && !openingShows(control, member))
            unlisted.steps[unlisted.count++] = Step{control, member, form};
    };
    for (const SettingControl& row : PrefWindowSteps::Controls) {
        if (row.fill == None)
            continue;
        add(row.control, row.member, row.fill);
        add(row.twin, row.member, row.fill);
    }
    return unlisted;
}

// Shown last on opening, and on loading a preset after the options every
// mode shares.
constexpr auto UnlistedRows = [] {
    constexpr Unlisted unlisted = unlistedSteps();
    constexpr size_t count = unlisted.count;
    std::array<Step, count> steps{};
    std::copy_n(unlisted.steps.begin(), unlisted.count, steps.begin());
    return steps;
}();

static_assert(unplainRowsNameSettingsOnce(), "an unplain row names a setting, once");
static_assert(everyRowFits(), "a row's forms fit its control's kind and its setting's type");

constexpr bool everyPanelLoadsOnce() {
    for (int panel = 0; panel < settingsforms::ModePanelCount; ++panel) {
        if (std::ranges::count(PrefWindowSteps::PanelLoads, Panel(panel), &PanelLoad::panel) != 1)
            return false;
    }
    return std::size(PrefWindowSteps::PanelLoads) == settingsforms::ModePanelCount;
}
static_assert(everyPanelLoadsOnce(), "loading a preset shows the fields of every mode panel, once");

// A row a menu lacks, or a page a tab panel lacks, shows nothing instead of
// failing the window's opening.
void selectRow(fw::PopupMenu& menu, int row) {
    menu.SetListIndex(row >= 0 && row < menu.ListCount() ? row : -1);
}

QString fillText(Conversion form, RenameSettings& settings, const SettingMember& member) {
    if (auto* text = std::get_if<QString R::*>(&member))
        return settings.**text;
    int32_t& number = settings.*std::get<int32_t R::*>(member);
    switch (form) {
    case ZeroAsEmpty:
        return settingsforms::ZeroAsEmpty(number);
    case ZeroAsOne:
        if (number == 0)
            number = 1;
        return settingsforms::Decimal(number);
    case Formatted:
        return settingsforms::Formatted(number, settings.NameNummerFormat);
    default:
        return settingsforms::Decimal(number);
    }
}

int fillRow(Conversion form, const RenameSettings& settings, const SettingMember& member) {
    if (form == ModeRow)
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
    switch (kindOf(step.control)) {
    case fw::ControlKind::CheckBox: {
        auto& box = static_cast<fw::CheckBox&>(control);
        const bool value = settings.*std::get<bool R::*>(step.member);
        if (step.form == CheckedAlways && box.Value() == value && box.Action)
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
    case fw::ControlKind::Label:
        static_cast<fw::Label&>(control).SetText(fillText(step.form, settings, step.member));
        break;
    default:
        break;
    }
}

void PrefWindowSteps::store(PrefWindow& window, RenameSettings& settings,
                            const SettingControl& row) {
    if (row.storeStep) {
        (window.*row.storeStep)();
        return;
    }
    if (row.store == None)
        return;
    fw::Control& control = window.TableControl<fw::Control>(row.control);
    const fw::ControlKind kind = kindOf(row.control);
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
    switch (row.store) {
    case Check:
        settings.*std::get<bool R::*>(row.member) = static_cast<fw::CheckBox&>(control).Value();
        break;
    case Row:
        settings.*std::get<int32_t R::*>(row.member) = rowOf();
        break;
    case RowNotNegative:
        settings.*std::get<int32_t R::*>(row.member) = std::max(rowOf(), 0);
        break;
    case RowAsText:
        settings.*std::get<QString R::*>(row.member) = settingsforms::RowAsText(rowOf());
        break;
    case SeparatorText:
        settings.*std::get<QString R::*>(row.member) =
            settingsforms::SeparatorText(static_cast<fw::PopupMenu&>(control).Text());
        break;
    case Number:
        settings.*std::get<int32_t R::*>(row.member) = settingsforms::Number(textOf());
        break;
    case NumberNotZero: {
        const int32_t number = settingsforms::Number(textOf());
        settings.*std::get<int32_t R::*>(row.member) = number == 0 ? 1 : number;
        break;
    }
    default:
        settings.*std::get<QString R::*>(row.member) = textOf();
        break;
    }
}

// ----------------------------------------------------------------------------
// Filling

void PrefWindow::Event_Open() {
    // Only an open main window has settings to show; asking for one here
    // would build a main window while the program quits.
    MainWindow* main = MainWinIfOpen();
    if (!main)
        return;
    for (std::span<const Step> part : PrefWindowSteps::Fill) {
        for (const Step& step : part)
            PrefWindowSteps::fill(*this, *main, step);
    }
    for (const Step& step : UnlistedRows)
        PrefWindowSteps::fill(*this, *main, step);
    Refresh();
}

// ----------------------------------------------------------------------------
// Showing a preset loaded from the preset window

void PrefWindow::ShowLoadedPreset() {
    MainWindow* main = MainWinIfOpen();
    if (!main)
        return;
    for (const Step& step : PrefWindowSteps::LoadCommon)
        PrefWindowSteps::fill(*this, *main, step);
    for (const Step& step : UnlistedRows)
        PrefWindowSteps::fill(*this, *main, step);
    const std::optional<int32_t> mode = settingsforms::LoadedMode(main->Settings().RenameMenuIndex);
    if (!mode)
        return;
    bool stamps = false;
    for (const Panel panel : settingsforms::ModeLayoutFor(*mode)->shown()) {
        const PanelLoad& load =
            *std::ranges::find(PrefWindowSteps::PanelLoads, panel, &PanelLoad::panel);
        for (const Step& step : load.fields)
            PrefWindowSteps::fill(*this, *main, step);
        stamps = stamps || load.stamps;
    }
    if (stamps) {
        for (const Step& step : PrefWindowSteps::StampRows)
            PrefWindowSteps::fill(*this, *main, step);
    }
    PrefWindowSteps::fill(*this, *main, PrefWindowSteps::LoadModeRow);
}

// ----------------------------------------------------------------------------
// Storing

void PrefWindow::SetPref() {
    MainWindow* main = MainWinIfOpen();
    if (!main)
        return;
    for (const SettingControl& row : PrefWindowSteps::Controls)
        PrefWindowSteps::store(*this, main->Settings(), row);
}
