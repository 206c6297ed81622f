#pragma once

#include "mainwindow/mainwintest.h"

#include "presetmanager/ui/addpresetwindow.h"
#include "presetmanager/ui/presetwindow.h"
#include "presetmanager/ui/renamepresetwindow.h"
#include "settings/ui/prefwindow.h"

#include <QTest>

// The program over a Preferences folder of its own, with the settings
// window and its preset drawer driven as the user drives them.
struct PresetManagerTest : MainWinTest {
    // Presets of the factory values with the changes given, beside the
    // default set; the main window opens on the remembered row.
    void presets(const std::vector<std::pair<QString, fw::PlistPairs>>& files,
                 const QString& statusRow = QStringLiteral("0")) {
        for (const auto& [name, changes] : files)
            writePreset(name, changes);
        writeStatus(statusRow, "", "");
    }
    // The settings window over the main window, with its drawer shown.
    PresetWindow& openDrawer() {
        if (!mainOpen())
            open();
        PrefWin().PresetWinButton().Push();
        PresetWindow* w = drawer();
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return *w;
    }

    static PresetWindow* drawer() { return fw::SingleInstance<PresetWindow>::IfOpen(); }
    static PrefWindow* settings() { return fw::SingleInstance<PrefWindow>::IfOpen(); }
    static AddPresetWindow* addDialog() { return fw::SingleInstance<AddPresetWindow>::IfOpen(); }
    static RenamePresetWindow* renameDialog() {
        return fw::SingleInstance<RenamePresetWindow>::IfOpen();
    }
    // Lets closed windows go, as the event loop would.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static QStringList rows(const PresetWindow& w) {
        QStringList names;
        for (int row = 0; row < w.PresetList().ListCount(); ++row)
            names.append(w.PresetList().Cell(row, 0));
        return names;
    }
    static void clickRow(PresetWindow& w, int row) {
        fw::ListBoxControl& list = w.PresetList();
        const QPoint at = list.visualRect(list.model()->index(row, 0)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    }
    static void press(PresetWindow& w, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&w.PresetList(), key, modifiers);
    }
    // The states of "Rename Preset ...", "Delete Preset" and "Delete all Presets".
    static QList<bool> buttons(const PresetWindow& w) {
        return {w.ButtRename().Enabled(), w.ButtDelete().Enabled(), w.ButtDeleteAll().Enabled()};
    }
    static QString presetPath(const QString& name) {
        return PreferenceFiles::presetFile(name).path();
    }
    static QStringList folderNames() { return PreferenceFiles::presetsFolder().entryNames(); }
};
