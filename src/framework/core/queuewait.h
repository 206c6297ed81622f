#pragma once

#include "framework/core/renamequeue.h"
#include "framework/core/task.h"

#include <functional>

namespace fw {

// Resolves, from the event loop, once every rename and call given to the
// queue so far is done, at once where they are done already. A task that
// awaits it gives way meanwhile: the window paints and answers while a call
// on the queue's thread waits on a volume that stopped answering.
Awaitable<bool> allDoneFromLoop(RenameQueue& queue);

// Carries `work` out on the queue's thread and goes on once it is done; the
// event loop runs meanwhile, unless the work is done within a fraction of a
// millisecond, which costs no round through the loop. An exception the work
// throws is thrown here. The queue must hold nothing not yet taken. Where
// the queue has no thread the work is done here, as given.
//
// The work touches nothing the window's thread touches while it waits: the
// handlers that run meanwhile only take note of what is asked.
Task carryOutOnQueue(RenameQueue& queue, std::function<void()> work);

} // namespace fw
