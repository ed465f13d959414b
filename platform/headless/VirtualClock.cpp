/*
 * A virtual millisecond counter guarded by a mutex that moves only when told. SleepMs adds to it,
 * and AdvanceTo only moves it forward.
 */
#include "platform/headless/Headless.h"

namespace platform::headless {

uint64_t CVirtualClock::NowMs() {
    std::lock_guard<std::mutex> lock(mutex);
    return now;
}

void CVirtualClock::SleepMs(uint32_t ms) {
    std::lock_guard<std::mutex> lock(mutex);
    now += ms;
}

void CVirtualClock::AdvanceTo(uint64_t ms) {
    std::lock_guard<std::mutex> lock(mutex);
    if (ms > now) now = ms;
}

}  // namespace platform::headless
