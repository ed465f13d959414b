// What a client sends the simulator daemon, handled as the daemon handles it: the stream
// cut into frames, each frame body executed on a bus like the one `tervex-ctlsim serve`
// starts with. Every frame cut off the stream takes exactly its length; a decoded frame
// encodes back to the same bytes; what goes back to the client (replies and events) is
// always a well-formed frame of its kind.
#include <algorithm>
#include <optional>
#include <vector>

#include "fuzz/harnesses/Check.h"
#include "fuzz/harnesses/Harnesses.h"
#include "simulator/Bus.h"
#include "simulator/Protocol.h"

namespace fuzz {
namespace {

std::vector<uint8_t> Encoded(const sim::Frame& frame)
{
    switch (frame.type) {
    case sim::FrameType::Request: return sim::EncodeRequest(frame.request);
    case sim::FrameType::Reply: return sim::EncodeReply(frame.reply);
    case sim::FrameType::Event: return sim::EncodeEvent(frame.event);
    }
    return {};
}

// The body of a whole frame as the daemon writes it, decoded as `type`.
sim::Frame DecodedOutgoing(std::vector<uint8_t> frame, sim::FrameType type)
{
    std::vector<uint8_t> body;
    Check(sim::TakeFrame(frame, body) && frame.empty(), "the daemon sends a frame that is not whole");
    std::optional<sim::Frame> decoded = sim::DecodeFrame(body);
    Check(decoded && decoded->type == type, "the daemon sends a frame that does not decode");
    return *decoded;
}

void CheckFrame(std::span<const uint8_t> body)
{
    const std::optional<sim::Frame> frame = sim::DecodeFrame(body);
    if (!frame)
        return;
    const std::vector<uint8_t> again = Encoded(*frame);
    Check(again.size() == body.size() + 4 && std::equal(body.begin(), body.end(), again.begin() + 4),
          "a decoded frame does not encode back to its bytes");
    if (frame->type == sim::FrameType::Reply) {
        // Enumeration replies carry device entries; a decoded run of them is a prefix of the data.
        const std::vector<uint8_t> entries = sim::EncodeDevices(sim::DecodeDevices(frame->reply.data));
        Check(entries.size() <= frame->reply.data.size() &&
                  std::equal(entries.begin(), entries.end(), frame->reply.data.begin()),
              "decoded device entries do not encode back to their bytes");
    }
}

}  // namespace

void DaemonFrames(Input input)
{
    sim::CSimBus bus(0);
    bus.AddOtherDevice(0x046D, 0xC31C);
    bus.AddController(sim::ControllerSpec{});
    const uint32_t client = bus.AttachClient([](const sim::Event& event) {
        const sim::Frame back = DecodedOutgoing(sim::EncodeEvent(event), sim::FrameType::Event);
        Check(back.event.kind == event.kind && back.event.handle == event.handle && back.event.report == event.report,
              "an event does not decode to itself");
    });

    std::vector<uint8_t> stream(input.begin(), input.end());
    std::vector<uint8_t> body;
    while (!stream.empty()) {
        const std::size_t held = stream.size();
        if (!sim::TakeFrame(stream, body))
            break;  // the daemon closes such a client
        if (stream.size() == held)
            break;  // waiting for the rest of a frame
        Check(held - stream.size() == body.size() + 4, "a frame took other than its length off the stream");
        CheckFrame(body);
        DecodedOutgoing(bus.ExecuteFrame(client, body), sim::FrameType::Reply);
    }
    bus.DetachClient(client);
}

}  // namespace fuzz
