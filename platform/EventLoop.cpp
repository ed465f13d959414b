/*
 * Loops nest. Each RunLoopUntil counts itself in depth, and a quit request stays set until
 * TakeQuitCode, so it unwinds every nested loop in turn.
 */
#include "platform/EventLoop.h"

#include <atomic>
#include <mutex>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"

namespace platform {
namespace {

std::mutex quitMutex;
std::optional<int> quitCode;
std::atomic<int> depth{0};
std::atomic<int> pendingWork{0};

// Picks the sooner wait bound: (none, 500) gives 500, and (300, 500) gives 300.
std::optional<uint64_t> Earliest(std::optional<uint64_t> a, std::optional<uint64_t> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

}  // namespace

LoopEnd RunLoopUntil(const std::function<bool()>& done, std::optional<uint64_t> deadlineMs) {
    ++depth;
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    for (;;) {
        // Quit is checked before done, so a quit ends a modal loop even when its own condition
        // also holds.
        if (PendingQuit()) return LoopEnd::Quit;
        if (done && done()) return LoopEnd::Done;
        // Each pass delivers one message or fires one due timer, then repeats the checks. The
        // deadline counts only once nothing is left to deliver.
        if (queue::DeliverOne() || queue::FireDueTimer()) continue;
        if (deadlineMs && Clock().NowMs() >= *deadlineMs) return LoopEnd::TimeUp;
        if (!Backend().WaitForWork(Earliest(queue::NextTimerDue(), deadlineMs))) return LoopEnd::Stalled;
    }
}

int RunLoop() {
    // With no condition and no deadline, the loop ends only by quit or stall. A quit code already
    // taken elsewhere also yields kLoopStalled.
    if (RunLoopUntil({}) == LoopEnd::Stalled) return kLoopStalled;
    return TakeQuitCode().value_or(kLoopStalled);
}

void RequestQuit(int exitCode) {
    {
        std::lock_guard<std::mutex> lock(quitMutex);
        quitCode = exitCode;
    }
    Backend().Wake();
}

std::optional<int> PendingQuit() {
    std::lock_guard<std::mutex> lock(quitMutex);
    return quitCode;
}

std::optional<int> TakeQuitCode() {
    std::lock_guard<std::mutex> lock(quitMutex);
    std::optional<int> code = quitCode;
    quitCode.reset();
    return code;
}

int LoopDepth() { return depth.load(); }

CPendingWork::CPendingWork() { ++pendingWork; }

CPendingWork::~CPendingWork() {
    --pendingWork;
    // Wakes a waiting loop so it checks its condition again once the work has ended.
    Backend().Wake();
}

int PendingWorkCount() { return pendingWork.load(); }

}  // namespace platform
