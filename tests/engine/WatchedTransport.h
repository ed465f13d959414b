#pragma once
// The library's link to the simulated bus with a watcher that sees every request before
// the controller does, on the caller's thread: a test looks at the page at the moment
// the page calls the controller.
#include <functional>
#include <memory>
#include <utility>

#include "ctlbridge/Bridge.h"
#include "ctlbridge/InProcessTransport.h"

namespace enginetest {

class CWatchedTransport : public ctlbridge::ITransport {
public:
    using Watcher = std::function<void(const sim::Request&)>;

    CWatchedTransport(sim::CSimBus& bus, Watcher watcher) : inner(bus), watcher(std::move(watcher)) {}
    void SetHandlers(EventHandler onEvent, LossHandler onLoss) override {
        inner.SetHandlers(std::move(onEvent), std::move(onLoss));
    }
    bool Call(const sim::Request& request, sim::Reply& reply) override {
        watcher(request);
        return inner.Call(request, reply);
    }

private:
    ctlbridge::CInProcessTransport inner;
    Watcher watcher;
};

// From now on the library talks to `bus` through a watched link.
inline void WatchRequests(sim::CSimBus& bus, CWatchedTransport::Watcher watcher) {
    ctlbridge::UseTransport(std::make_unique<CWatchedTransport>(bus, std::move(watcher)));
}

}  // namespace enginetest
