#pragma once

#include "journalrows.h"
#include "presets/presetfiles.h"
#include "support/testenv.h"

#include "mainwindow/ui/mainwindow.h"
#include "presets/preferencefiles.h"
#include "shell/ui/filetypes.h"
#include "shell/ui/quindleapp.h"

#include "files/plistfile.h"
#include "framework/ui/singleinstance.h"
#include "framework/ui/testing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

// The running program over a Preferences folder of its own, every dialog
// answered by script: the application object has laid down its files, and
// open() builds the main window as the start-up does.
struct MainWinTest : ::testing::Test {
    MainWinTest() {
        FileTypes::RegisterAll();
        app.Event_Open();
    }
    ~MainWinTest() override {
        // A job the test left running would hold the window open.
        if (MainWindow* main = fw::SingleInstance<MainWindow>::IfOpen())
            endJob(*main);
        for (fw::Window* window : fw::Window::OpenWindows())
            window->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static MainWindow& open() { return MainWin(); }
    static bool mainOpen() { return fw::SingleInstance<MainWindow>::IfOpen() != nullptr; }

    // A preset file of the factory values with some changed.
    static void writePreset(const QString& name, const fw::PlistPairs& changes = {}) {
        ASSERT_TRUE(
            fw::writePlist(PreferenceFiles::presetFile(name), keyTableFactoryPairs(changes)));
    }
    static void writeStatus(const QString& row, const QString& left, const QString& top) {
        ASSERT_TRUE(PreferenceFiles::FirstStatus(row, left, top));
    }

    // A file or folder in the scratch folder; returns its absolute path.
    QString makeFile(const QString& relative) {
        const QString path = files.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(writeBytes(path, "x")) << relative.toStdString();
        return path;
    }
    QString makeFolder(const QString& relative) {
        EXPECT_TRUE(QDir().mkpath(files.filePath(relative)));
        return files.filePath(relative);
    }

    // A rename job as the window sees one while it runs: started, its first
    // step not yet taken, so it stays running until the event loop turns.
    static void startJob(MainWindow& main) { ASSERT_TRUE(main.RenameButtonThread.Run()); }
    // Turns the event loop (scripted answers included) until the rename job
    // and Undo have ended; false if they never do. A close that waited for
    // them follows at the next turn.
    static bool runJobs(MainWindow& main, int maxTurns = 100000) {
        for (int i = 0; i < maxTurns && main.JobRunning(); ++i)
            QCoreApplication::processEvents();
        return !main.JobRunning();
    }
    // Turns the event loop until done holds; false if it never does.
    static bool turnUntil(const std::function<bool()>& done, int maxTurns = 1000) {
        for (int i = 0; i < maxTurns && !done(); ++i)
            QCoreApplication::processEvents();
        return done();
    }
    // Ends a running job after its current row, through its end steps.
    static bool endJob(MainWindow& main) {
        main.RenameButtonThread.requestEnd();
        return runJobs(main);
    }

    TempPreferences prefs;
    fw::testing::ScriptedDialogs dialogs;
    QuindleApp app;
    QTemporaryDir files;
};
