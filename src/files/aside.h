#pragma once

#include "framework/core/steps.h"

#include <chrono>
#include <functional>

namespace fw {

// Runs work on a thread of its own, for the one system call that can hold
// the kernel for most of a second (unlinking a file of many gigabytes): the
// steps go on until the work has returned, each waiting a few milliseconds
// for it, so that a caller that gives way to the event loop between steps
// keeps the window painted and answering. The work must touch nothing the
// caller's thread uses meanwhile, and no window at all; what it threw is
// thrown by the step that sees it end. The work starts with the first step;
// once started it runs to its end even if the steps are destroyed before.
Steps runAside(std::function<void()> work);

// Whether the work, run as above, ends within the bound; where it does not,
// it goes on alone and what it would have told is not waited for.
bool endsWithin(std::function<void()> work, std::chrono::milliseconds bound);

// How long one step waits for the work before it gives way.
inline constexpr std::chrono::milliseconds AsideWait{4};

} // namespace fw
