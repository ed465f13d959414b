#pragma once
// How the library reaches a controller: one request, one reply, and events that arrive
// on their own (reports, test results, removals). Today both transports lead to the
// simulator; the frames are the simulator's protocol.
#include <functional>

#include "simulator/Protocol.h"

namespace ctlbridge {

class ITransport {
public:
    using EventHandler = std::function<void(const sim::Event&)>;
    // Called when the connection to the controllers is lost: every open handle is gone.
    using LossHandler = std::function<void()>;

    virtual ~ITransport() = default;
    // Installed once, before the first call.
    virtual void SetHandlers(EventHandler onEvent, LossHandler onLoss) = 0;
    // Sends the request and waits for its reply; false when the other side cannot be
    // reached (the reply then says why in its text).
    virtual bool Call(const sim::Request& request, sim::Reply& reply) = 0;
};

}  // namespace ctlbridge
