#include "files/aside.h"

#include <QElapsedTimer>

#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace fw {

namespace {

// The work and the word of its end. The work, and all it holds (a descriptor,
// a buffer), is let go before the end is told, so that a step that sees the
// end finds everything the work held gone already, whichever thread is last
// to let the rest go.
struct Aside {
    std::function<void()> work;
    std::promise<void> ended;

    void run() {
        try {
            work();
            work = nullptr;
            ended.set_value();
        } catch (...) {
            work = nullptr;
            ended.set_exception(std::current_exception());
        }
    }
};

} // namespace

Steps runAside(std::function<void()> work) {
    auto aside = std::make_shared<Aside>();
    aside->work = std::move(work);
    std::future<void> done = aside->ended.get_future();
    try {
        std::thread([aside] { aside->run(); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the work is done here, on the caller's thread.
        aside->run();
    }
    while (done.wait_for(AsideWait) != std::future_status::ready)
        co_yield Step{};
    done.get();
}

bool endsWithin(std::function<void()> work, std::chrono::milliseconds bound) {
    QElapsedTimer waited;
    waited.start();
    Steps running = runAside(std::move(work));
    while (running.next())
        if (waited.elapsed() >= bound.count())
            return false;
    return true;
}

} // namespace fw
