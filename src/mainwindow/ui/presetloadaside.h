#pragma once

#include "mainwindow/ui/mainwindow.h"
#include "presets/presetloader.h"

#include "files/renamequeue.h"
#include "framework/core/task.h"

#include <cstdint>
#include <memory>

// A load whose calls are made by a queue's thread of its own. The load is
// shared with that thread, which may still write it after the window has let
// go of the load.
struct MainWindow::PresetLoadAside {
    uint64_t number = 0;
    std::shared_ptr<presets::PresetLoad> load;
    std::unique_ptr<fw::RenameQueue> queue = std::make_unique<fw::RenameQueue>();
    fw::Task task;
    // Whether the preset's own file is still being read.
    bool reading = false;
};
