#pragma once
// Running the headless loop with the device library's thread in step: whatever the library
// has received is delivered before the loop looks for work or a condition is checked.
#include <cstdint>
#include <functional>

#include "ctlbridge/Bridge.h"
#include "platform/headless/Headless.h"

namespace testloop {

// Lets the library deliver what it received and the loop handle what was posted.
inline void Settle(platform::headless::CHeadlessBackend& backend) {
    ctlbridge::WaitForCallbacks();
    backend.Drain();
}

// Runs the loop until `done` holds, at most `limitMs` of virtual time.
inline bool RunUntil(platform::headless::CHeadlessBackend& backend, const std::function<bool()>& done,
                     uint64_t limitMs) {
    return backend.RunUntil(
        [&] {
            ctlbridge::WaitForCallbacks();
            return done();
        },
        limitMs);
}

}  // namespace testloop
