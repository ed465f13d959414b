#pragma once
// The in-process transport: requests go straight to a simulator bus in this process,
// in the same frames the daemon reads, and share the process clock (a test's virtual
// clock included). Events the bus holds for later (a slow panel test) are delivered by
// a timer of the loop when they are due.
#include "ctlbridge/Transport.h"
#include "platform/Window.h"
#include "simulator/Bus.h"

namespace ctlbridge {

class CInProcessTransport : public ITransport {
public:
    explicit CInProcessTransport(sim::CSimBus& bus);
    ~CInProcessTransport() override;

    void SetHandlers(EventHandler onEvent, LossHandler onLoss) override;
    bool Call(const sim::Request& request, sim::Reply& reply) override;

private:
    // Delivers the bus's waiting events at their time; on the loop thread.
    class CLaterEvents : public platform::CWindow {
    public:
        explicit CLaterEvents(sim::CSimBus& bus) : bus(bus) {}
        // Times the next delivery, or stops when nothing waits.
        void Arm();
        intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    private:
        sim::CSimBus& bus;
    };

    sim::CSimBus& bus;
    uint32_t client;
    EventHandler onEvent;
    CLaterEvents later{bus};
};

// Makes the library talk to `bus` from now on (the bus must outlive that use).
void UseInProcessSimulator(sim::CSimBus& bus);

}  // namespace ctlbridge
