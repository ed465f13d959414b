#include "platform/WindowThread.h"

#include <atomic>
#include <mutex>

#include "platform/MessageQueue.h"

namespace platform {
namespace {

std::mutex hookMutex;
std::function<void(const std::function<bool()>&)> waitHook;

}  // namespace

bool DeliverPending() { return queue::DeliverOne(); }

void AwaitThread(std::thread& thread) {
    if (!thread.joinable()) return;
    std::function<void(const std::function<bool()>&)> hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex);
        hook = waitHook;
    }
    if (hook) {
        // The thread cannot be asked whether it has ended, so a helper joins it and
        // reports; the hook watches the flag while it keeps the screen alive.
        std::atomic<bool> ended{false};
        std::thread joiner([&] {
            thread.join();
            ended = true;
        });
        hook([&ended] { return ended.load(); });
        joiner.join();
    } else {
        thread.join();
    }
}

void SetThreadWaitHook(std::function<void(const std::function<bool()>& ended)> hook) {
    std::lock_guard<std::mutex> lock(hookMutex);
    waitHook = std::move(hook);
}

}  // namespace platform
