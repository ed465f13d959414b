#pragma once
// The simulator's request protocol: one frame format for the in-process transport and
// the daemon's Unix socket. Every frame is a 32-bit little-endian length followed by
// that many bytes: a type byte, then the body.
//   request: u16 ordinal, u64 handle, u8 n, n x i64 arguments, u32 m, m data bytes
//   reply:   i64 result, u8 n, n x i64 values, u32 m, m data bytes
//   event:   u8 kind, u64 handle, 64 report bytes
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim {

constexpr uint32_t kMaxFrameSize = 1 << 20;
constexpr size_t kMaxArguments = 16;

struct Request {
    uint16_t ordinal = 0;
    uint64_t handle = 0;
    std::vector<int64_t> args;
    std::vector<uint8_t> data;
};

struct Reply {
    int64_t result = 0;
    std::vector<int64_t> values;
    std::vector<uint8_t> data;

    std::string Text() const { return std::string(data.begin(), data.end()); }
    static Reply Fail(const std::string& why = {}) { return Reply{0, {}, {why.begin(), why.end()}}; }
    static Reply Ok(int64_t result = 1) { return Reply{result, {}, {}}; }
};

enum class EventKind : uint8_t {
    Report = 1,        // an input report for the registrations of the handle
    ShortResult = 2,   // one short-test record
    ShortDone = 3,
    MutualResult = 4,  // one mutual-test record
    MutualDone = 5,
    Removed = 6,       // the controller behind the handle left the bus
};

struct Event {
    EventKind kind = EventKind::Report;
    uint64_t handle = 0;
    std::array<uint8_t, 64> report{};
};

enum class FrameType : uint8_t { Request = 1, Reply = 2, Event = 3 };

// Control operations of the simulator itself (above every device ordinal).
enum class Control : uint16_t {
    Status = 0x1001,        // args: controller; data: "key: value" lines
    Unplug = 0x1002,        // args: controller
    Plug = 0x1003,          // args: controller
    Fault = 0x1004,         // args: ordinal, count (-1 always); not DevUnregisterCallback
    Clear = 0x1005,         // every fault, panel fault and return fault
    PanelFault = 0x1006,    // args: controller, PanelFaultKind, a, b[, reading] (Panel.h)
    UpdateRecord = 0x1007,  // args: controller[, n]; data: the decoded record (the n-th received, else the last)
    LinkLost = 0x1008,      // args: controller; sends the lost-link report
    Remove = 0x1009,        // data: device path pattern; result: devices removed
    Rescan = 0x100A,
    ReturnFault = 0x100B,   // args: controller, 0 never return / 1 late by ms, ms
    Corrupt = 0x100C,       // args: controller; corrupts the next downloaded main record
};

std::vector<uint8_t> EncodeRequest(const Request& request);
std::vector<uint8_t> EncodeReply(const Reply& reply);
std::vector<uint8_t> EncodeEvent(const Event& event);

// A decoded frame body (the bytes after the length).
struct Frame {
    FrameType type;
    Request request;
    Reply reply;
    Event event;
};
// nullopt for a body that is cut short, too long or of an unknown type.
std::optional<Frame> DecodeFrame(std::span<const uint8_t> body);

// Cuts complete frames off the front of a byte stream. Returns false when the stream
// holds a frame longer than kMaxFrameSize (the peer is not speaking this protocol).
bool TakeFrame(std::vector<uint8_t>& stream, std::vector<uint8_t>& body);

// One enumerated HID collection, as enumeration replies carry them in their data.
struct DeviceEntry {
    std::string path;
    uint32_t value1 = 0, value2 = 0;  // vendor id, product id
    uint16_t value3 = 0, value4 = 0;  // collection, release number
};
std::vector<uint8_t> EncodeDevices(const std::vector<DeviceEntry>& entries);
// Stops at the first entry that is cut short.
std::vector<DeviceEntry> DecodeDevices(std::span<const uint8_t> data);

// Where the daemon listens: $CTLBRIDGE_SOCKET, else $XDG_RUNTIME_DIR/tervex-ctlsim.sock,
// else /tmp/tervex-ctlsim-<uid>.sock.
std::string DefaultSocketPath();

}  // namespace sim
