#include "framework/core/aside.h"

#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace fw {

Steps runAside(std::function<void()> work) {
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(work));
    std::future<void> done = task->get_future();
    try {
        std::thread([task] { (*task)(); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the work is done here, as it was before.
        (*task)();
    }
    while (done.wait_for(AsideWait) != std::future_status::ready)
        co_yield Step{};
    done.get();
}

} // namespace fw
