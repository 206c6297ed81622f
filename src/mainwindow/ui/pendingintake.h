#pragma once

#include "mainwindow/batchintake.h"
#include "mainwindow/ui/mainwindow.h"

#include "framework/core/steps.h"

// An intake builds its batch apart from the window's own, which it replaces
// only when it is complete: until then the list, the batch and the count
// stay as they were, and whatever the window does with them meanwhile sees
// them whole.
struct MainWindow::PendingIntake {
    explicit PendingIntake(const FileBatch& current, int32_t count)
        : batch(current), count(count) {}
    FileBatch batch;
    int32_t count;
    BatchIntake intake{batch, count};
    IntakeOutcome outcome;
    fw::Steps steps;
    QString error;
};
