#pragma once

#include "settings/ui/prefwindowlayout.h"

#include "files/folderitem.h"
#include "files/result.h"
#include "framework/ui/checkbox.h"
#include "framework/ui/disclosuretriangle.h"
#include "framework/ui/groupbox.h"
#include "framework/ui/label.h"
#include "framework/ui/listboxcontrol.h"
#include "framework/ui/popupmenu.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/roundrectangle.h"
#include "framework/ui/separator.h"
#include "framework/ui/tabpanel.h"
#include "framework/ui/textfield.h"
#include "framework/ui/window.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QPainter;
struct RenameSettings;

// The settings window "Preferences": the current preset's naming rules and
// options, copied into its controls when it opens and back into the main
// window's settings only when a preset is saved. Closing it lists the
// presets in the main window's menu afresh and loads the current preset
// again, so whatever was changed but not saved is dropped.
class PrefWindow : public fw::Window {
    Q_OBJECT
public:
    static constexpr std::span<const fw::ControlRow> LayoutTable{PrefWinLayout};
    static const QString PresetMenuOutOfBounds;
    static const QString NameListMissing;
    static const QString PresetNotSaved;

    // The controls, in the order they are made.
#define CONTROL FW_CONTROL_ACCESSOR
#include "settings/ui/prefwindowlayout.def"
#undef CONTROL

    // The controls' handlers, hooked by the rows of Hooks in the same order;
    // a control with several handlers gets them in this order.
    void SaveButton_Action();
    void ResetButton_Action();
    // What follows the Default Set's write by either button.
    void savedAsDefault(bool saved);
    void resetToFactory(bool written);
    void CancelButton_Action();
    void SetTargetFolderButton_Action();
    void UseCopyFileBox_Action();
    void QuitAfterJobBox_Action();
    void RenameMenu_Change();
    void RenameMenu_Open();
    void OFDateBox_Action();
    void SubFolderBox_Action();
    void PrefixFeld_SelChange();
    void PrefixFeld_TextChange();
    void PrefixMenuAdd_Action();
    void PrefixMenu_Change();
    void PrefixMDSep_Change();
    void PrefixMPSep_Change();
    void SuffixFeld_SelChange();
    void SuffixFeld_TextChange();
    void SuffixMenu_Change();
    void SuffixMDSep_Change();
    void SuffixMenuAdd_Action();
    void SuffixMSSep_Change();
    void ExtensionField_SelChange();
    void UseMoveFileBox_Action();
    void BGpath_DropObject(const QStringList& paths);
    void BGpath_Open();
    void NummerFeld_SelChange();
    void IncrementFeld_LostFocus();
    void IncrementFeld_SelChange();
    void LastIndexBox_Action();
    void FindFeld_SelChange();
    void ReplaceFeld_SelChange();
    void ReplaceFeld_TextChange();
    void NummerRomFeld_SelChange();
    void NummerRomFeld_Open();
    void NummerRomFeld_LostFocus();
    void IncrementRomFeld_LostFocus();
    void IncrementRomFeld_SelChange();
    void SuffixRomFeld_SelChange();
    void SuffixRomFeld_TextChange();
    void PrefixRomFeld_SelChange();
    void PrefixRomFeld_TextChange();
    void SuffixAddRomFeld_SelChange();
    void PrefixAddRomFeld_SelChange();
    bool PrefixAddRomSepFeld_KeyDown(const QString& key);
    void PrefixAddRomSepFeld_SelChange();
    void SuffixAddRomSepFeld_SelChange();
    bool SuffixAddRomSepFeld_KeyDown(const QString& key);
    void AddAtPositionTextField_SelChange();
    void AddAtPositionField_SelChange();
    void TruncateField_SelChange();
    bool PrefSufRandomFeld_KeyDown(const QString& key);
    void PrefSufRandomFeld_TextChange();
    bool PrefPrefRandomFeld_KeyDown(const QString& key);
    void PrefPrefRandomFeld_TextChange();
    void PrefRandomURangeFeld_SelChange();
    void PrefRandomORangeFeld_SelChange();
    bool SufSufRandomFeld_KeyDown(const QString& key);
    void SufSufRandomFeld_TextChange();
    bool SufPrefRandomFeld_KeyDown(const QString& key);
    void SufPrefRandomFeld_TextChange();
    void SufRandomURangeFeld_SelChange();
    void SufRandomORangeFeld_SelChange();
    void NameListSepMenu_Open();
    void NameListSepMenu_Change();
    void ButtNameListFile_Action();
    bool Listbox1_CellBackgroundPaint(QPainter& g, QSize cell, int row, int column);
    void Listbox1_DropObject(const QStringList& paths);
    void Listbox1_Open();
    void ButtNameListFileRL_Action();
    void PresetWinButton_Action();
    void PMOpener_Close();
    void PMOpener_Action();
    static constexpr fw::Hook<PrefWindow> Hooks[] = {
        {"SaveButton", fw::Event::Action, &PrefWindow::SaveButton_Action},
        {"ResetButton", fw::Event::Action, &PrefWindow::ResetButton_Action},
        {"CancelButton", fw::Event::Action, &PrefWindow::CancelButton_Action},
        {"SetTargetFolderButton", fw::Event::Action, &PrefWindow::SetTargetFolderButton_Action},
        {"UseCopyFileBox", fw::Event::Action, &PrefWindow::UseCopyFileBox_Action},
        {"QuitAfterJobBox", fw::Event::Action, &PrefWindow::QuitAfterJobBox_Action},
        {"RenameMenu", fw::Event::Change, &PrefWindow::RenameMenu_Change},
        {"RenameMenu", fw::Event::Open, &PrefWindow::RenameMenu_Open},
        {"OFDateBox", fw::Event::Action, &PrefWindow::OFDateBox_Action},
        {"SubFolderBox", fw::Event::Action, &PrefWindow::SubFolderBox_Action},
        {"PrefixFeld", fw::Event::SelChange, &PrefWindow::PrefixFeld_SelChange},
        {"PrefixFeld", fw::Event::TextChange, &PrefWindow::PrefixFeld_TextChange},
        {"PrefixMenuAdd", fw::Event::Action, &PrefWindow::PrefixMenuAdd_Action},
        {"PrefixMenu", fw::Event::Change, &PrefWindow::PrefixMenu_Change},
        {"PrefixMDSep", fw::Event::Change, &PrefWindow::PrefixMDSep_Change},
        {"PrefixMPSep", fw::Event::Change, &PrefWindow::PrefixMPSep_Change},
        {"SuffixFeld", fw::Event::SelChange, &PrefWindow::SuffixFeld_SelChange},
        {"SuffixFeld", fw::Event::TextChange, &PrefWindow::SuffixFeld_TextChange},
        {"SuffixMenu", fw::Event::Change, &PrefWindow::SuffixMenu_Change},
        {"SuffixMDSep", fw::Event::Change, &PrefWindow::SuffixMDSep_Change},
        {"SuffixMenuAdd", fw::Event::Action, &PrefWindow::SuffixMenuAdd_Action},
        {"SuffixMSSep", fw::Event::Change, &PrefWindow::SuffixMSSep_Change},
        {"ExtensionField", fw::Event::SelChange, &PrefWindow::ExtensionField_SelChange},
        {"UseMoveFileBox", fw::Event::Action, &PrefWindow::UseMoveFileBox_Action},
        {"BGpath", fw::Event::DropObject, &PrefWindow::BGpath_DropObject},
        {"BGpath", fw::Event::Open, &PrefWindow::BGpath_Open},
        {"NummerFeld", fw::Event::SelChange, &PrefWindow::NummerFeld_SelChange},
        {"IncrementFeld", fw::Event::LostFocus, &PrefWindow::IncrementFeld_LostFocus},
        {"IncrementFeld", fw::Event::SelChange, &PrefWindow::IncrementFeld_SelChange},
        {"LastIndexBox", fw::Event::Action, &PrefWindow::LastIndexBox_Action},
        {"FindFeld", fw::Event::SelChange, &PrefWindow::FindFeld_SelChange},
        {"ReplaceFeld", fw::Event::SelChange, &PrefWindow::ReplaceFeld_SelChange},
        {"ReplaceFeld", fw::Event::TextChange, &PrefWindow::ReplaceFeld_TextChange},
        {"NummerRomFeld", fw::Event::SelChange, &PrefWindow::NummerRomFeld_SelChange},
        {"NummerRomFeld", fw::Event::Open, &PrefWindow::NummerRomFeld_Open},
        {"NummerRomFeld", fw::Event::LostFocus, &PrefWindow::NummerRomFeld_LostFocus},
        {"IncrementRomFeld", fw::Event::LostFocus, &PrefWindow::IncrementRomFeld_LostFocus},
        {"IncrementRomFeld", fw::Event::SelChange, &PrefWindow::IncrementRomFeld_SelChange},
        {"SuffixRomFeld", fw::Event::SelChange, &PrefWindow::SuffixRomFeld_SelChange},
        {"SuffixRomFeld", fw::Event::TextChange, &PrefWindow::SuffixRomFeld_TextChange},
        {"PrefixRomFeld", fw::Event::SelChange, &PrefWindow::PrefixRomFeld_SelChange},
        {"PrefixRomFeld", fw::Event::TextChange, &PrefWindow::PrefixRomFeld_TextChange},
        {"SuffixAddRomFeld", fw::Event::SelChange, &PrefWindow::SuffixAddRomFeld_SelChange},
        {"PrefixAddRomFeld", fw::Event::SelChange, &PrefWindow::PrefixAddRomFeld_SelChange},
        {"PrefixAddRomSepFeld", fw::Event::KeyDown, &PrefWindow::PrefixAddRomSepFeld_KeyDown},
        {"PrefixAddRomSepFeld", fw::Event::SelChange, &PrefWindow::PrefixAddRomSepFeld_SelChange},
        {"SuffixAddRomSepFeld", fw::Event::SelChange, &PrefWindow::SuffixAddRomSepFeld_SelChange},
        {"SuffixAddRomSepFeld", fw::Event::KeyDown, &PrefWindow::SuffixAddRomSepFeld_KeyDown},
        {"AddAtPositionTextField", fw::Event::SelChange,
         &PrefWindow::AddAtPositionTextField_SelChange},
        {"AddAtPositionField", fw::Event::SelChange, &PrefWindow::AddAtPositionField_SelChange},
        {"TruncateField", fw::Event::SelChange, &PrefWindow::TruncateField_SelChange},
        {"PrefSufRandomFeld", fw::Event::KeyDown, &PrefWindow::PrefSufRandomFeld_KeyDown},
        {"PrefSufRandomFeld", fw::Event::TextChange, &PrefWindow::PrefSufRandomFeld_TextChange},
        {"PrefPrefRandomFeld", fw::Event::KeyDown, &PrefWindow::PrefPrefRandomFeld_KeyDown},
        {"PrefPrefRandomFeld", fw::Event::TextChange, &PrefWindow::PrefPrefRandomFeld_TextChange},
        {"PrefRandomURangeFeld", fw::Event::SelChange, &PrefWindow::PrefRandomURangeFeld_SelChange},
        {"PrefRandomORangeFeld", fw::Event::SelChange, &PrefWindow::PrefRandomORangeFeld_SelChange},
        {"SufSufRandomFeld", fw::Event::KeyDown, &PrefWindow::SufSufRandomFeld_KeyDown},
        {"SufSufRandomFeld", fw::Event::TextChange, &PrefWindow::SufSufRandomFeld_TextChange},
        {"SufPrefRandomFeld", fw::Event::KeyDown, &PrefWindow::SufPrefRandomFeld_KeyDown},
        {"SufPrefRandomFeld", fw::Event::TextChange, &PrefWindow::SufPrefRandomFeld_TextChange},
        {"SufRandomURangeFeld", fw::Event::SelChange, &PrefWindow::SufRandomURangeFeld_SelChange},
        {"SufRandomORangeFeld", fw::Event::SelChange, &PrefWindow::SufRandomORangeFeld_SelChange},
        {"NameListSepMenu", fw::Event::Open, &PrefWindow::NameListSepMenu_Open},
        {"NameListSepMenu", fw::Event::Change, &PrefWindow::NameListSepMenu_Change},
        {"ButtNameListFile", fw::Event::Action, &PrefWindow::ButtNameListFile_Action},
        {"Listbox1", fw::Event::CellBackgroundPaint, &PrefWindow::Listbox1_CellBackgroundPaint},
        {"Listbox1", fw::Event::DropObject, &PrefWindow::Listbox1_DropObject},
        {"Listbox1", fw::Event::Open, &PrefWindow::Listbox1_Open},
        {"ButtNameListFileRL", fw::Event::Action, &PrefWindow::ButtNameListFileRL_Action},
        {"PresetWinButton", fw::Event::Action, &PrefWindow::PresetWinButton_Action},
        {"PMOpener", fw::Event::Close, &PrefWindow::PMOpener_Close},
        {"PMOpener", fw::Event::Action, &PrefWindow::PMOpener_Action},
    };

    // Command-Q reaches the window as the menu's Quit.
    void _FileQuit_Action();
    static constexpr fw::Hook<PrefWindow> MenuHooks[] = {
        {"FileQuit", fw::Event::MenuAction, &PrefWindow::_FileQuit_Action},
    };

    // Window events.
    bool Event_KeyDown(const QString& key) override;
    void Event_Open() override;
    void Event_Close() override;

    // The controls into the main window's settings, just before a preset is
    // saved.
    void SetPref();
    // Shows the preset just loaded into the main window's settings: the
    // options every mode shares, then the fields of the preset's own mode,
    // selecting that mode last. A stored mode that is no mode shows the
    // options alone. The controls of other modes keep what they showed.
    void ShowLoadedPreset();
    // Writes the main window's settings as a preset file; nothing without a
    // file. A failed write keeps the old file and is told to the caller.
    // Writes the main window's settings to the file; `saved` says whether
    // they were, at once, or once the write is back where the file lies on
    // a volume that may stop answering (written there in turn with the
    // program's other files, while the window answers).
    void SavePref(const fw::FolderItem& file, std::function<void(bool)> saved);
    // Whether the name list mode is selected without any names to save: no
    // preset may be saved or renamed then.
    bool NameListModeWithoutNames() const;

    // The names the window's list shows, name i in row i.
    QStringList TempImportNameListArray;

protected:
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;

    // The live example of the selected rename mode.
    void ExampleMonitor();

private:
    void FormatMe(const QString& text);

    // Steps of filling that a setting's forms cannot say.
    void fillPresetName();
    void fillDefaultFolder();
    void fillCopyOrMove();
    void fillNameList();
    void loadPresetNameList();
    // Steps of storing that a setting's forms cannot say.
    void storeNumberFormat();
    void storeFirstNumber();
    void storeRandomBounds();
    void storeNameList();

    // Whether the default folder shown can receive files; shows the answer
    // in the path's colour and the copy and move boxes' enabling, once it is
    // known.
    void showDefaultFolderState();
    void showDefaultFolderState(bool usable);
    // Whether the folder can receive files, told to `then` once known: at
    // once, or, where its volume may stop answering, once a look aside is
    // back with the window still open.
    void lookAtFolder(const QString& folder, std::function<void(bool usable)> then);
    // The twin rules of the copy and move boxes: the one turned on turns
    // the other off, and neither stays on without a usable folder.
    void copyOrMoveChanged(fw::CheckBox& changed, fw::CheckBox& other);
    void takeDefaultFolder(const QString& path);
    // The names into the list, numbered from 1, and the path's colour and
    // the reload button by whether the file was read.
    void showNames(const QStringList& names);
    void showNameListFound(bool found);
    // The names read into the list, or an empty list and false without any.
    bool showNameList(const std::optional<QStringList>& names);
    // What a look at a name list file found: whether it is there and, where
    // it was to be read, its names split by the separator menu's row.
    struct NameListLook {
        bool exists = false;
        std::optional<QStringList> names;
    };
    // Looks at the file as lookAtFolder() does; of looks that overlap, only
    // the last one's `then` runs.
    void lookAtNameList(const QString& path, bool read,
                        std::function<void(const NameListLook&)> then);
    // The file read into the list with its path shown, or the path shown as
    // not found; nothing where it is to be there and is not.
    void loadNameListFile(const QString& path, bool onlyWhereThere);
    void closeAndQuit();
    // The preset window as this window's drawer: shown, or closed when open.
    void showPresetDrawer();
    void closePresetDrawer();
    // Selects the main window's own preset again in its refilled menu,
    // which loads it; once more after the menu is refilled again where the
    // main window was not to be had.
    static void reselectPreset(bool again);

    // The number format of the index, one "0" per digit of the first number.
    QString TempValueFormat;
    // The looks at a name list file and the folders chosen, counted.
    uint64_t nameListLooks_ = 0;
    uint64_t folderChoices_ = 0;

    friend struct PrefWindowSteps;
};

// The open settings window, built when none is open.
PrefWindow& PrefWin();
