#pragma once
// One clock for everything that waits: real time in the programs, virtual time in tests.
// Every timer, pause and re-enumeration delay reads this clock, so a test can run a
// 61-second wait in microseconds. Implementations are safe to call from any thread.
#include <cstdint>

namespace platform {

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual uint64_t NowMs() = 0;
    // Blocking pause of the calling thread. On a virtual clock it advances time
    // without delivering any window message.
    virtual void SleepMs(uint32_t ms) = 0;
};

// The process clock: the real clock unless a test installed another one.
IClock& Clock();
// Installs a clock (tests); nullptr restores the real clock. Not owned.
void SetClock(IClock* clock);

}  // namespace platform
