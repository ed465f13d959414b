#pragma once
// A window that writes down every message it gets, with the virtual time of arrival,
// and can run a test's reaction to each message.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Window.h"

struct Received {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    uint64_t atMs = 0;
    bool operator==(const Received&) const = default;
};

class CProbe : public platform::CWindow {
public:
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        received.push_back(Received{message, wParam, platform::Clock().NowMs()});
        if (reaction) reaction(message, wParam, lParam);
        return 0;
    }
    size_t Count(uint32_t message) const {
        size_t count = 0;
        for (const Received& r : received) count += r.message == message;
        return count;
    }

    std::vector<Received> received;
    std::function<void(uint32_t, uintptr_t, intptr_t)> reaction;
};
