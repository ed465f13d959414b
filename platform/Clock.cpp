/*
 * Clock returns the installed clock or the real one, which reads steady_clock in milliseconds and
 * sleeps the calling thread. The pointer is atomic, so any thread may read it.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

class CRealClock : public IClock {
public:
    uint64_t NowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

CRealClock realClock;
std::atomic<IClock*> installed{nullptr};

}  // namespace

IClock& Clock() {
    IClock* clock = installed.load();
    return clock ? *clock : realClock;
}

void SetClock(IClock* clock) { installed.store(clock); }

}  // namespace platform
