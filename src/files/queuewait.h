#pragma once

#include "files/renamequeue.h"
#include "framework/core/task.h"

#include <chrono>
#include <functional>

namespace fw {

// How a task waits for work it gave to a queue's thread, work that may wait
// on a volume that stopped answering.
struct QueueWait {
    // Waited for on this thread before the task gives way: work done by
    // then costs no round through the event loop, and holds the window no
    // longer than that.
    std::chrono::nanoseconds here = std::chrono::microseconds(200);
    // While the task gives way, `look`, where given, runs this often and
    // gives a step for the task to take then (a question to the user), or
    // an empty one.
    std::chrono::milliseconds lookEvery = std::chrono::milliseconds(50);
    std::function<Task()> look;
    // Set while the task gives way, where given.
    bool* givingWay = nullptr;
};

// Gives way to the event loop until every rename and call given to the
// queue so far is done, taking the steps `how.look` gives meanwhile (its
// `here` is not waited for): the window paints and answers while a call on
// the queue's thread waits on a volume that stopped answering.
Task giveWayUntilDone(RenameQueue& queue, QueueWait how);

// Carries `work` out on the queue's thread and goes on once it is done,
// waiting as `how` says; an exception the work throws is thrown here. The
// queue must hold nothing not yet taken. Where the queue has no thread the
// work is done here, as given.
//
// The work touches nothing the window's thread touches while it waits: the
// handlers that run meanwhile only take note of what is asked.
Task carryOutOnQueue(RenameQueue& queue, std::function<void()> work, QueueWait how = {});

} // namespace fw
