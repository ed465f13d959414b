#include "ctlbridge/InProcessTransport.h"

#include <memory>

#include "ctlbridge/Bridge.h"

namespace ctlbridge {

CInProcessTransport::CInProcessTransport(sim::CSimBus& bus)
    : bus(bus), client(bus.AttachClient([this](const sim::Event& event) {
          if (onEvent) onEvent(event);
      })) {}

CInProcessTransport::~CInProcessTransport() { bus.DetachClient(client); }

void CInProcessTransport::SetHandlers(EventHandler event, LossHandler) { onEvent = std::move(event); }

bool CInProcessTransport::Call(const sim::Request& request, sim::Reply& reply) {
    std::vector<uint8_t> encoded = sim::EncodeRequest(request);
    std::vector<uint8_t> frame = bus.ExecuteFrame(client, std::span<const uint8_t>(encoded).subspan(4));
    std::vector<uint8_t> body(frame.begin() + 4, frame.end());
    auto decoded = sim::DecodeFrame(body);
    reply = decoded ? decoded->reply : sim::Reply::Fail("malformed reply");
    return decoded.has_value();
}

void UseInProcessSimulator(sim::CSimBus& bus) { UseTransport(std::make_unique<CInProcessTransport>(bus)); }

}  // namespace ctlbridge
