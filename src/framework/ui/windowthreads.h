#pragma once

namespace fw {

// Qt does some of a window's work on threads of its own and waits for them.
// Its raster engine fills large areas, and converts and scales large
// images, in pieces on the threads of the global thread pool; on a desktop,
// the menu bar first asks the session's message bus, through a thread that
// holds the bus connections. Where such a thread cannot be started, the
// window's thread waits for ever for work that never runs. So these threads
// are started once, at start, and kept: the window never needs a new one.
enum class WindowThreads {
    // The threads are started and kept for good.
    Kept,
    // A thread the window needs could not be started; Qt was not asked to
    // start it.
    NoneToBeHad,
    // A thread the pool was asked to start never ran. The pool counts it as
    // busy for good: the window cannot be drawn, and ending the Qt
    // application would wait for that thread for ever.
    Lost,
};

// Starts and keeps the threads Qt's windows need: the global pool's, at
// most as many as the pool would use and no more than a few, which then
// never expire (the pool starts no more), and on a desktop platform the
// message bus's. Call once, after the Qt application object exists and
// before any window is made.
WindowThreads KeepWindowThreads();

} // namespace fw
