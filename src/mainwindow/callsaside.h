#pragma once

#include <functional>
#include <utility>

// The calls of an intake that may wait on a volume which stops answering (a
// card reader that hangs, a network or FUSE volume whose server goes quiet),
// made by its steps. A driver that runs the steps from the window's event
// loop takes such a call as the steps hand it over and carries it out on a
// thread of its own before it runs the next step, so that the window paints
// and answers while the call waits. Steps run all at once hand over nothing:
// each call is made where it stands.
//
// A call kept here touches only what the steps made for it, which they do
// not touch until their next step.
class CallsAside {
public:
    // Said by a driver that carries the calls out on another thread.
    void takeCalls(bool taken) { taken_ = taken; }

    // Makes the call here, or keeps it for the driver where one takes the
    // calls: true then, and the steps yield before they read what it did.
    bool keep(std::function<void()> call) {
        if (!taken_) {
            call();
            return false;
        }
        call_ = std::move(call);
        return true;
    }
    bool waiting() const { return bool(call_); }
    std::function<void()> take() { return std::exchange(call_, {}); }

    // Said by the steps once they met a volume that may stop answering: what
    // they hold open there is let go on another thread as well.
    void noteVolumeMayStop() { mayStop_ = true; }
    bool metVolumeThatMayStop() const { return mayStop_; }

private:
    bool taken_ = false;
    bool mayStop_ = false;
    std::function<void()> call_;
};
