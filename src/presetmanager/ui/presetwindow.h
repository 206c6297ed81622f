#pragma once

#include "presetmanager/ui/presetwindowlayout.h"

#include "files/folderitem.h"
#include "framework/ui/label.h"
#include "framework/ui/listboxcontrol.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/separator.h"
#include "framework/ui/window.h"

#include <cstdint>
#include <functional>
#include <span>

class QPainter;

// The preset window "Preset Window", the settings window's drawer: the
// user's presets, one a row in the presets folder's order, without the
// default preset. Clicking a row, or moving to it with the arrow keys, loads
// that preset into the main window's settings and into the settings window;
// its buttons save the settings window's values under a name, rename and
// delete presets. Closing it gives the main window back its own preset.
class PresetWindow : public fw::Window {
    Q_OBJECT
public:
    static constexpr std::span<const fw::ControlRow> LayoutTable{PresetWinLayout};

    // The controls, in the order they are made.
#define CONTROL FW_CONTROL_ACCESSOR
#include "presetmanager/ui/presetwindowlayout.def"
#undef CONTROL

    // The list's handlers and the buttons', hooked by the rows of Hooks in
    // the same order.
    bool PresetList_KeyDown(const QString& key);
    void PresetList_Open();
    void PresetList_DoubleClick();
    bool PresetList_CellClick(int row, int column, int x, int y);
    bool PresetList_CellBackgroundPaint(QPainter& g, QSize cell, int row, int column);
    void ButtSave_Action();
    void ButtRename_Action();
    void ButtDelete_Action();
    void ButtDeleteAll_Action();
    static constexpr fw::Hook<PresetWindow> Hooks[] = {
        {"PresetList", fw::Event::KeyDown, &PresetWindow::PresetList_KeyDown},
        {"PresetList", fw::Event::Open, &PresetWindow::PresetList_Open},
        {"PresetList", fw::Event::DoubleClick, &PresetWindow::PresetList_DoubleClick},
        {"PresetList", fw::Event::CellClick, &PresetWindow::PresetList_CellClick},
        {"PresetList", fw::Event::CellBackgroundPaint,
         &PresetWindow::PresetList_CellBackgroundPaint},
        {"ButtSave", fw::Event::Action, &PresetWindow::ButtSave_Action},
        {"ButtRename", fw::Event::Action, &PresetWindow::ButtRename_Action},
        {"ButtDelete", fw::Event::Action, &PresetWindow::ButtDelete_Action},
        {"ButtDeleteAll", fw::Event::Action, &PresetWindow::ButtDeleteAll_Action},
    };

    // Window events.
    void Event_Activate() override;
    void Event_Close() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Open() override;

    // Fills the list from the presets folder afresh, then does `then`; no
    // row is selected. Where the folder lies on a volume that may stop
    // answering it is listed aside, in turn after the calls given before,
    // and the list filled once the listing is back.
    void PresetListRefill(std::function<void()> then = {});
    // Whether a row of the list shows that name.
    bool Lists(const QString& name) const;
    // Selects the row of that name, none when the list has no such row,
    // without loading it, and gives the list the focus.
    void SelectListed(const QString& name);
    // The selected row's preset name; empty while no row is selected.
    QString SelectedName() const;

protected:
    void Layout() override;
    void CreateControls() override;

    // Loads the preset of the row into the main window's settings and the
    // settings window. False when its file has gone: the list is filled
    // afresh instead and nothing is loaded.
    bool LoadPreset(int row);

private:
    // What follows the look for a row's file.
    bool loadFound(const fw::FolderItem& file, bool exists);
    // LoadPreset with "Loading Preset ..." shown while it runs.
    bool loadRow(int row);
    // Rename and Delete need a selected row, Delete all a row at all.
    void buttonsFollowTheList();
    void awayFromDeletion();
    // The row that shows that name, -1 when none does.
    int rowOf(const QString& name) const;
    // False, after telling the user, when the settings window shows the
    // name list mode without any names.
    bool nameListReady(const QString& refusal);

    // The loads asked for by the list, counted.
    uint64_t loadsAsked_ = 0;
};

// The open preset window, built when none is open.
PresetWindow& PresetWin();
