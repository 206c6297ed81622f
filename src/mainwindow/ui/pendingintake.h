#pragma once

#include "mainwindow/batchintake.h"
#include "mainwindow/callsaside.h"
#include "mainwindow/ui/mainwindow.h"

#include "files/renamequeue.h"
#include "framework/core/steps.h"

#include <memory>

// An intake builds its batch apart from the window's own, which it replaces
// only when it is complete: until then the list, the batch and the count
// stay as they were, and whatever the window does with them meanwhile sees
// them whole.
//
// Its calls that may wait on a volume are made by a thread of its own
// (queue), one at a time, while the window answers.
struct MainWindow::PendingIntake {
    explicit PendingIntake(const FileBatch& current, int32_t count)
        : batch(current), count(count) {}
    FileBatch batch;
    int32_t count;
    CallsAside calls;
    BatchIntake intake{batch, count, &calls};
    IntakeOutcome outcome;
    fw::Steps steps;
    QString error;
    std::unique_ptr<fw::RenameQueue> queue;

    // Whether a call is out on the queue's thread now.
    bool callOut() const { return queue && !queue->allDone(); }
};
