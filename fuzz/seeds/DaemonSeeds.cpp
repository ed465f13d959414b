#include "device/OperationList.h"
#include "fuzz/seeds/Seeds.h"
#include "simulator/Bus.h"
#include "simulator/Protocol.h"

namespace fuzz::seeds {
namespace {

using device::Ordinal;

constexpr uint64_t kFirstHandle = 0x1000;  // the first handle a fresh bus gives out

constexpr uint16_t kOrdinals[] = {
#define TERVEX_SEED_ORDINAL(ordinal, name, result, params, args) ordinal,
    TERVEX_DEVICE_OPERATIONS(TERVEX_SEED_ORDINAL)
#undef TERVEX_SEED_ORDINAL
};

std::string Bytes(const std::vector<uint8_t>& frame) { return std::string(frame.begin(), frame.end()); }

std::string RequestFrame(uint16_t ordinal, uint64_t handle, std::vector<int64_t> args = {}, std::string data = {})
{
    return Bytes(sim::EncodeRequest(sim::Request{ordinal, handle, std::move(args), {data.begin(), data.end()}}));
}

std::string ControlFrame(sim::Control control, std::vector<int64_t> args = {}, std::string data = {})
{
    return RequestFrame(static_cast<uint16_t>(control), 0, std::move(args), std::move(data));
}

// The enumeration reply of a bus as `serve` starts it: a mouse and the controller.
sim::Reply EnumerationReply()
{
    sim::CSimBus bus;
    bus.AddOtherDevice(0x046D, 0xC31C);
    bus.AddController(sim::ControllerSpec{});
    return bus.Execute(0, sim::Request{static_cast<uint16_t>(Ordinal::EnumerateHidDevices), 0, {}, {}});
}

// The path of the first collection of that controller.
std::string ControllerPath()
{
    for (const sim::DeviceEntry& entry : sim::DecodeDevices(EnumerationReply().data))
        if (entry.path.find("vid_046d") == std::string::npos)
            return entry.path;
    return {};
}

}  // namespace

void WriteDaemonSeeds(const std::filesystem::path& corpus)
{
    // What the device library sends from discovery on: enumerate, open, then each operation.
    const std::string open = RequestFrame(static_cast<uint16_t>(Ordinal::EnumerateHidDevices), 0) +
                             RequestFrame(static_cast<uint16_t>(Ordinal::OpenHIDDevice), 0, {}, ControllerPath());
    std::string everyOperation = open;
    for (uint16_t ordinal : kOrdinals) {
        const std::string request = RequestFrame(ordinal, kFirstHandle, {0, 1});
        WriteSeed(corpus, "daemon_frames", "operation-" + std::to_string(ordinal), open + request);
        everyOperation += request;
    }
    WriteSeed(corpus, "daemon_frames", "every-operation", everyOperation);

    // What tervex-ctlsim and the device console send.
    WriteSeed(corpus, "daemon_frames", "control",
              ControlFrame(sim::Control::Status, {0}) + ControlFrame(sim::Control::Fault, {71, 2}) +
                  ControlFrame(sim::Control::PanelFault, {0, 2, 3, 7, 250}) +
                  ControlFrame(sim::Control::Remove, {}, "*VID_3A7D*") + ControlFrame(sim::Control::Rescan) +
                  ControlFrame(sim::Control::UpdateRecord, {0}) + ControlFrame(sim::Control::Clear));

    // Frames only the daemon sends, arriving from a confused client.
    sim::Event event;
    event.kind = sim::EventKind::MutualResult;
    event.handle = kFirstHandle;
    WriteSeed(corpus, "daemon_frames", "reply-and-event",
              Bytes(sim::EncodeReply(sim::Reply{1, {2, 3}, {'o', 'k'}})) + Bytes(sim::EncodeEvent(event)));
    WriteSeed(corpus, "daemon_frames", "enumeration-reply", Bytes(sim::EncodeReply(EnumerationReply())));
}

}  // namespace fuzz::seeds
