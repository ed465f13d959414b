/*
 * Call encodes the request and passes it to the bus without its 4 leading bytes. It then strips
 * the reply frame's first 4 bytes and decodes the rest. Events the bus holds for later are
 * delivered by a CLaterEvents timer. After each call that leaves one due, Arm is posted to the
 * loop, and it runs again after each delivery.
 */
#include "ctlbridge/InProcessTransport.h"

#include <memory>

#include "ctlbridge/Bridge.h"
#include "platform/Clock.h"

namespace ctlbridge {
namespace {

constexpr uint32_t kLaterTimer = 1;

}  // namespace

void CInProcessTransport::CLaterEvents::Arm() {
    const std::optional<uint64_t> due = bus.NextDueMs();
    if (!due) {
        StopTimer(kLaterTimer);
        return;
    }
    const uint64_t now = platform::Clock().NowMs();
    // A due time already passed gives a delay of 0; due 1500 with now 1200 gives 300 ms.
    StartTimer(kLaterTimer, static_cast<uint32_t>(*due > now ? *due - now : 0));
}

intptr_t CInProcessTransport::CLaterEvents::OnMessage(uint32_t message, uintptr_t, intptr_t) {
    if (message == platform::kTimerMessage) {
        bus.DeliverDue();
        Arm();
    }
    return 0;
}

CInProcessTransport::CInProcessTransport(sim::CSimBus& bus)
    : bus(bus), client(bus.AttachClient([this](const sim::Event& event) {
          if (onEvent) onEvent(event);
      })) {}

CInProcessTransport::~CInProcessTransport() { bus.DetachClient(client); }

// The loss handler is dropped, so this transport never calls one.
void CInProcessTransport::SetHandlers(EventHandler event, LossHandler) { onEvent = std::move(event); }

bool CInProcessTransport::Call(const sim::Request& request, sim::Reply& reply) {
    std::vector<uint8_t> encoded = sim::EncodeRequest(request);
    std::vector<uint8_t> frame = bus.ExecuteFrame(client, std::span<const uint8_t>(encoded).subspan(4));
    std::vector<uint8_t> body(frame.begin() + 4, frame.end());
    auto decoded = sim::DecodeFrame(body);
    reply = decoded ? decoded->reply : sim::Reply::Fail("malformed reply");
    // The call may come from any thread; timers belong to the loop's.
    if (bus.NextDueMs()) platform::PostToWindow(&later, [this] { later.Arm(); });
    return decoded.has_value();
}

void UseInProcessSimulator(sim::CSimBus& bus) { UseTransport(std::make_unique<CInProcessTransport>(bus)); }

}  // namespace ctlbridge
