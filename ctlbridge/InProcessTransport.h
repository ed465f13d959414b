#pragma once
// The in-process transport: requests go straight to a simulator bus in this process,
// in the same frames the daemon reads, and share the process clock (a test's virtual
// clock included).
#include "ctlbridge/Transport.h"
#include "simulator/Bus.h"

namespace ctlbridge {

class CInProcessTransport : public ITransport {
public:
    explicit CInProcessTransport(sim::CSimBus& bus);
    ~CInProcessTransport() override;

    void SetHandlers(EventHandler onEvent, LossHandler onLoss) override;
    bool Call(const sim::Request& request, sim::Reply& reply) override;

private:
    sim::CSimBus& bus;
    uint32_t client;
    EventHandler onEvent;
};

// Makes the library talk to `bus` from now on (the bus must outlive that use).
void UseInProcessSimulator(sim::CSimBus& bus);

}  // namespace ctlbridge
