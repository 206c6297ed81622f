#include "presetmanager/ui/presetwindow.h"

#include "mainwindow/callsinturn.h"
#include "mainwindow/ui/mainwindow.h"
#include "presetmanager/presetrules.h"
#include "presetmanager/ui/addpresetwindow.h"
#include "presetmanager/ui/renamepresetwindow.h"
#include "presets/preferencefiles.h"
#include "settings/ui/prefwindow.h"

#include "framework/ui/dialogs.h"
#include "framework/ui/singleinstance.h"

#include <QPainter>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

namespace {

static_assert(fw::HooksFit<PresetWindow>(PresetWinLayout, PresetWindow::Hooks),
              "every hook must name a control whose kind raises the event");

const QChar UpArrow(30);
const QChar DownArrow(31);

PrefWindow* openPrefWindow() {
    return fw::SingleInstance<PrefWindow>::IfOpen();
}

} // namespace

// ----------------------------------------------------------------------------
// Building, activating and closing

void PresetWindow::Layout() {
    ApplyWindowProperties({.title = QStringLiteral("Preset Window"),
                           .width = 600,
                           .height = PresetWinHeight,
                           .frame = fw::FrameKind::Drawer,
                           .closeButton = false,
                           .minimizeButton = false,
                           .menuBar = false});
}

void PresetWindow::CreateControls() {
    CreateControlsFrom(PresetWinLayout);
    PresetList().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AttachHooks<PresetWindow>(Hooks);
}

PresetWindow& PresetWin() {
    return fw::Instance<PresetWindow>();
}

void PresetWindow::Event_Open() {
    PresetList().setFocus();
}

void PresetWindow::Event_Activate() {
    buttonsFollowTheList();
}

void PresetWindow::buttonsFollowTheList() {
    const bool selected = PresetList().ListIndex() >= 0;
    ButtRename().SetEnabled(selected);
    ButtDelete().SetEnabled(selected);
    ButtDeleteAll().SetEnabled(PresetList().ListCount() > 0);
}

// A press on the drawer's background closes it.
bool PresetWindow::Event_MouseDown(int, int) {
    Close();
    if (PrefWindow* settings = openPrefWindow())
        settings->PMOpener().SetValue(false);
    return false;
}

// The main window gets its own preset back, found by its name wherever the
// presets saved, renamed or deleted here have moved it; when it was deleted,
// its row, which may now hold another preset; a row the refilled menu no
// longer has selects nothing. The settings window names what it now has.
void PresetWindow::Event_Close() {
    MainWindow* main = MainWinIfOpen();
    if (!main)
        return;
    main->GetPresetList([] {
        MainWindow* main = MainWinIfOpen();
        if (!main)
            return;
        const int32_t row = main->CurrentPresetRow();
        if (row >= 0 && row < main->PresetMenu().ListCount())
            main->PresetMenu().SetListIndex(row);
        if (PrefWindow* settings = openPrefWindow())
            settings->MWCurrentPreset().SetText(main->PresetMenu().Text());
    });
}

// ----------------------------------------------------------------------------
// The list

void PresetWindow::PresetListRefill(std::function<void()> then) {
    listPresets(
        PreferenceFiles::ScanFor::PresetManager,
        [window = QPointer<PresetWindow>(this), then = std::move(then)](const QStringList& names) {
            if (!window)
                return;
            window->PresetList().DeleteAllRows();
            for (const QString& name : names)
                window->PresetList().AddRow({name});
            window->PresetList().setListIndex(-1);
            if (then)
                then();
        });
}

int PresetWindow::rowOf(const QString& name) const {
    for (int row = 0; row < PresetList().ListCount(); ++row) {
        if (PresetList().Cell(row, 0) == name)
            return row;
    }
    return -1;
}

bool PresetWindow::Lists(const QString& name) const {
    return rowOf(name) >= 0;
}

void PresetWindow::SelectListed(const QString& name) {
    PresetList().setListIndex(rowOf(name));
    buttonsFollowTheList();
    PresetList().setFocus();
}

QString PresetWindow::SelectedName() const {
    const int row = PresetList().ListIndex();
    return row < 0 ? QString() : PresetList().Cell(row, 0);
}

void PresetWindow::PresetList_Open() {
    // Listed aside, the rows come after the window has shown.
    PresetListRefill([this] { buttonsFollowTheList(); });
    PresetList().setFocus();
}

void PresetWindow::PresetList_DoubleClick() {}

// A click loads its row, the selected one again too; the list then selects
// it. A preset whose file has gone leaves the list as refilled, with no row
// selected.
bool PresetWindow::PresetList_CellClick(int row, int, int, int) {
    ButtRename().SetEnabled(true);
    ButtDelete().SetEnabled(true);
    const bool loaded = loadRow(row);
    PresetList().setFocus();
    return !loaded;
}

// The up and down arrows load the row above or below the selection, worked
// out once as the key arrives, and select it; at either end, and for a
// preset whose file has gone, the selection stays. The list moves its
// selection only onto a row that was loaded: from no selection at all it
// would select the first row on either arrow.
bool PresetWindow::PresetList_KeyDown(const QString& key) {
    ButtRename().SetEnabled(true);
    ButtDelete().SetEnabled(true);
    const bool up = key == UpArrow;
    const bool down = key == DownArrow;
    const int selected = PresetList().ListIndex();
    int target = -1;
    if (up && selected - 1 >= 0)
        target = selected - 1;
    else if (down && selected + 1 < PresetList().ListCount())
        target = selected + 1;
    if (target >= 0 && loadRow(target))
        PresetList().setListIndex(target);
    PresetList().setFocus();
    return up || down;
}

bool PresetWindow::PresetList_CellBackgroundPaint(QPainter& g, QSize cell, int row, int) {
    g.fillRect(QRect(QPoint(0, 0), cell),
               row % 2 == 0 ? QColor(255, 255, 255) : QColor(237, 243, 254));
    return false;
}

// "Loading Preset ..." is drawn at once, before the load; no other event
// runs in between.
bool PresetWindow::loadRow(int row) {
    LoadPresetMonitor().SetVisible(true);
    LoadPresetMonitor().Refresh();
    bool loaded = false;
    try {
        loaded = LoadPreset(row);
    } catch (...) {
        LoadPresetMonitor().SetVisible(false);
        throw;
    }
    LoadPresetMonitor().SetVisible(false);
    Refresh();
    return loaded;
}

// Where the file is looked for aside, the row counts as loaded until it is
// found gone; only the last row asked for is loaded.
bool PresetWindow::LoadPreset(int row) {
    const fw::FolderItem file = PreferenceFiles::presetFile(PresetList().Cell(row, 0));
    auto exists = std::make_shared<bool>(false);
    auto loaded = std::make_shared<std::optional<bool>>();
    const uint64_t asked = ++loadsAsked_;
    preferenceCalls().makeOrGiveRead(
        file.path(), [file, exists] { *exists = file.exists(); },
        [window = QPointer<PresetWindow>(this), file, exists, loaded, asked] {
            if (window && window->loadsAsked_ == asked)
                *loaded = window->loadFound(file, *exists);
        });
    return loaded->value_or(true);
}

bool PresetWindow::loadFound(const fw::FolderItem& file, bool exists) {
    if (!exists) {
        PresetListRefill([this] { buttonsFollowTheList(); });
        return false;
    }
    MainWindow* main = MainWinIfOpen();
    PrefWindow* settings = openPrefWindow();
    if (!main || !settings)
        return false;
    main->GetPrefFile(file);
    settings->ShowLoadedPreset();
    Refresh();
    return true;
}

// ----------------------------------------------------------------------------
// The buttons

bool PresetWindow::nameListReady(const QString& refusal) {
    PrefWindow* settings = openPrefWindow();
    if (settings && settings->NameListModeWithoutNames()) {
        fw::Dialogs::MsgBox(refusal, this);
        return false;
    }
    return true;
}

void PresetWindow::ButtSave_Action() {
    if (nameListReady(presetrules::NameListMissing(presetrules::Command::Save)))
        AddWin();
}

void PresetWindow::ButtRename_Action() {
    if (PresetList().ListIndex() < 0)
        return;
    if (nameListReady(presetrules::NameListMissing(presetrules::Command::Rename)))
        RenameWin();
}

void PresetWindow::ButtDelete_Action() {
    const QString name = SelectedName();
    if (name.isEmpty())
        return;
    if (fw::Dialogs::AskOkCancel(presetrules::DeleteQuestion(name), this) == fw::Answer::Ok) {
        // A file that cannot be deleted shows in the list again.
        const fw::FolderItem file = PreferenceFiles::presetFile(name);
        preferenceCalls().makeOrGive(file.path(), [file] { file.remove(); }, {});
        PresetListRefill([this] {
            if (PresetList().ListCount() > 0) {
                ButtDeleteAll().SetEnabled(true);
                PresetList().setListIndex(0);
            } else {
                ButtDeleteAll().SetEnabled(false);
                ButtRename().SetEnabled(false);
                ButtDelete().SetEnabled(false);
            }
        });
    }
    awayFromDeletion();
}

// Every name is tried once, from a list taken before the first deletion;
// a preset that stays (one without permission) is passed by. Nothing is
// deleted through a presets folder that is a link.
void PresetWindow::ButtDeleteAll_Action() {
    if (fw::Dialogs::AskOkCancel(presetrules::DeleteAllQuestion(), this) == fw::Answer::Ok) {
        const fw::FolderItem folder = PreferenceFiles::presetsFolder();
        preferenceCalls().makeOrGive(
            folder.path(),
            [folder] {
                if (!folder.isDirectory())
                    return;
                for (const QString& name : folder.entryNames()) {
                    const fw::FolderItem item = folder.child(name);
                    if (presetrules::DeleteAllTakes(name, item.isRegularFile()))
                        item.remove();
                }
            },
            {});
        PresetListRefill([this] { ButtDeleteAll().SetEnabled(false); });
    }
    awayFromDeletion();
}

// Whatever the answer to a deletion's question, the focus goes to the list:
// left on the button, the next Space would ask again with OK as the default.
void PresetWindow::awayFromDeletion() {
    PresetList().setFocus();
    Refresh();
}
