#pragma once

#include "framework/ui/testing.h"
#include "framework/ui/window.h"
#include "shell/ui/filetypes.h"
#include "shell/ui/quindleapp.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// A running application object over a Preferences folder of its own, with
// every dialog answered by script.
struct ShellTest : ::testing::Test {
    ShellTest() { FileTypes::RegisterAll(); }
    ~ShellTest() override {
        for (fw::Window* window : fw::Window::OpenWindows())
            window->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempPreferences prefs;
    fw::testing::ScriptedDialogs dialogs;
    QuindleApp app;
};
