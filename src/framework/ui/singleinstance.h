#pragma once

#include "framework/ui/window.h"

namespace fw {

// The one open window of class W, reached by the class's accessor (for
// example `AboutQuindleWindow& AboutQuindle() { return fw::Instance<AboutQuindleWindow>(); }`).
// The first use builds a window; a use while it is being built (from its own
// Open handlers) returns that same window; a closed window is dropped and
// the next use builds a fresh one.
template <class W> class SingleInstance {
public:
    static W& Get() {
        if (!open_) {
            W* window = new W();
            open_ = window;
            window->SetInstanceRelease([window] {
                if (open_ == window)
                    open_ = nullptr;
            });
            window->Build();
            // A window closed by its own Open event is still this one until
            // the event loop destroys it.
            return *window;
        }
        return *open_;
    }
    // The open window, or nullptr; never builds one.
    static W* IfOpen() { return open_; }

private:
    static inline W* open_ = nullptr;
};

template <class W> W& Instance() {
    return SingleInstance<W>::Get();
}

} // namespace fw
