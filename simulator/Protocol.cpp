/*
 * Builds and parses the length-prefixed frames of the simulator protocol. CWriter appends
 * little-endian fields after a 4-byte placeholder and fills in the length on Finish; CReader takes
 * fields from a body with bounds checks and reports failure instead of reading past the end.
 * TakeFrame cuts one body off a received byte stream, DecodeFrame turns it into a Frame, and the
 * Encode functions produce whole frames to send. Device lists travel as a run of entries inside a
 * reply's data block.
 */
#include "simulator/Protocol.h"

#include <unistd.h>

#include <cstdlib>

namespace sim {
namespace {

class CWriter {
public:
    // The first 4 bytes receive the length in Finish; the type byte is the first byte that length
    // counts.
    explicit CWriter(FrameType type) { bytes.resize(4); Put(static_cast<uint8_t>(type), 1); }
    // Writes the low `size` bytes, lowest first, and drops the rest: Put(0x1234, 1) writes 0x34.
    void Put(uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void PutBlock(std::span<const uint8_t> data) {
        Put(data.size(), 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    void PutNumbers(const std::vector<int64_t>& numbers) {
        Put(numbers.size(), 1);
        for (int64_t n : numbers) Put(static_cast<uint64_t>(n), 8);
    }
    std::vector<uint8_t> Finish() {
        // For Reply::Ok() the body is 1 type + 8 result + 1 count + 4 block-length bytes = 14, so
        // the frame is 18 bytes with length 14.
        uint32_t length = static_cast<uint32_t>(bytes.size() - 4);
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(length >> (8 * i));
        return std::move(bytes);
    }

private:
    std::vector<uint8_t> bytes;
};

class CReader {
public:
    explicit CReader(std::span<const uint8_t> body) : body(body) {}
    bool Get(uint64_t& value, int size) {
        // `at` never passes body.size(), so the subtraction cannot wrap.
        if (body.size() - at < static_cast<size_t>(size)) return false;
        value = 0;
        for (int i = 0; i < size; ++i) value |= static_cast<uint64_t>(body[at++]) << (8 * i);
        return true;
    }
    bool GetBlock(std::vector<uint8_t>& data) {
        uint64_t size;
        // The claimed size is checked against what remains before copying, so a length beyond the
        // body fails rather than reading past it.
        if (!Get(size, 4) || body.size() - at < size) return false;
        data.assign(body.begin() + at, body.begin() + at + size);
        at += size;
        return true;
    }
    bool GetNumbers(std::vector<int64_t>& numbers) {
        uint64_t count;
        // More than kMaxArguments (16) numbers marks the frame as malformed even if the bytes are
        // there.
        if (!Get(count, 1) || count > kMaxArguments) return false;
        numbers.resize(count);
        for (int64_t& n : numbers) {
            uint64_t raw;
            if (!Get(raw, 8)) return false;
            n = static_cast<int64_t>(raw);
        }
        return true;
    }
    bool AtEnd() const { return at == body.size(); }

private:
    std::span<const uint8_t> body;
    size_t at = 0;
};

}  // namespace

std::vector<uint8_t> EncodeRequest(const Request& request) {
    CWriter writer(FrameType::Request);
    writer.Put(request.ordinal, 2);
    writer.Put(request.handle, 8);
    writer.PutNumbers(request.args);
    writer.PutBlock(request.data);
    return writer.Finish();
}

std::vector<uint8_t> EncodeReply(const Reply& reply) {
    CWriter writer(FrameType::Reply);
    writer.Put(static_cast<uint64_t>(reply.result), 8);
    writer.PutNumbers(reply.values);
    writer.PutBlock(reply.data);
    return writer.Finish();
}

std::vector<uint8_t> EncodeEvent(const Event& event) {
    CWriter writer(FrameType::Event);
    writer.Put(static_cast<uint8_t>(event.kind), 1);
    writer.Put(event.handle, 8);
    for (uint8_t b : event.report) writer.Put(b, 1);
    return writer.Finish();
}

std::optional<Frame> DecodeFrame(std::span<const uint8_t> body) {
    CReader reader(body);
    uint64_t type = 0, value = 0;
    if (!reader.Get(type, 1)) return std::nullopt;
    // An unknown type byte matches no case below, leaves `ok` false and so yields nullopt.
    Frame frame{static_cast<FrameType>(type), {}, {}, {}};
    bool ok = false;
    switch (frame.type) {
    case FrameType::Request:
        ok = reader.Get(value, 2);
        frame.request.ordinal = static_cast<uint16_t>(value);
        ok = ok && reader.Get(frame.request.handle, 8) && reader.GetNumbers(frame.request.args) &&
             reader.GetBlock(frame.request.data);
        break;
    case FrameType::Reply:
        ok = reader.Get(value, 8);
        frame.reply.result = static_cast<int64_t>(value);
        ok = ok && reader.GetNumbers(frame.reply.values) && reader.GetBlock(frame.reply.data);
        break;
    case FrameType::Event:
        // Kinds outside Report..Removed (1 to 6) are rejected.
        ok = reader.Get(value, 1) && value >= 1 && value <= 6;
        frame.event.kind = static_cast<EventKind>(value);
        ok = ok && reader.Get(frame.event.handle, 8);
        for (uint8_t& b : frame.event.report) {
            // Once a read fails, `ok` stays false and the remaining reads are skipped.
            ok = ok && reader.Get(value, 1);
            b = static_cast<uint8_t>(value);
        }
        break;
    }
    // Bytes left over after the last field also reject the frame.
    if (!ok || !reader.AtEnd()) return std::nullopt;
    return frame;
}

bool TakeFrame(std::vector<uint8_t>& stream, std::vector<uint8_t>& body) {
    body.clear();
    // True with an empty body means no complete frame yet; false is kept for a length over
    // kMaxFrameSize.
    if (stream.size() < 4) return true;
    uint32_t length = stream[0] | stream[1] << 8 | stream[2] << 16 | static_cast<uint32_t>(stream[3]) << 24;
    if (length > kMaxFrameSize) return false;
    // The length counts the type byte too, so a 14-byte body needs 18 bytes in the stream.
    if (stream.size() - 4 < length) return true;
    body.assign(stream.begin() + 4, stream.begin() + 4 + length);
    stream.erase(stream.begin(), stream.begin() + 4 + length);
    return true;
}

std::vector<uint8_t> EncodeDevices(const std::vector<DeviceEntry>& entries) {
    CWriter writer(FrameType::Reply);  // only the body is kept
    for (const DeviceEntry& entry : entries) {
        writer.PutBlock(std::span(reinterpret_cast<const uint8_t*>(entry.path.data()), entry.path.size()));
        writer.Put(entry.value1, 4);
        writer.Put(entry.value2, 4);
        writer.Put(entry.value3, 2);
        writer.Put(entry.value4, 2);
    }
    std::vector<uint8_t> bytes = writer.Finish();
    // Drops the 4 length bytes and the type byte, leaving only the entries: each a u32-prefixed
    // path, two u32 and two u16 values.
    return std::vector<uint8_t>(bytes.begin() + 5, bytes.end());
}

std::vector<DeviceEntry> DecodeDevices(std::span<const uint8_t> data) {
    std::vector<DeviceEntry> entries;
    CReader reader(data);
    while (!reader.AtEnd()) {
        DeviceEntry entry;
        std::vector<uint8_t> path;
        uint64_t v1, v2, v3, v4;
        // A cut-short last entry is discarded; the entries decoded before it are kept.
        if (!reader.GetBlock(path) || !reader.Get(v1, 4) || !reader.Get(v2, 4) || !reader.Get(v3, 2) ||
            !reader.Get(v4, 2))
            break;
        entry.path.assign(path.begin(), path.end());
        entry.value1 = static_cast<uint32_t>(v1);
        entry.value2 = static_cast<uint32_t>(v2);
        entry.value3 = static_cast<uint16_t>(v3);
        entry.value4 = static_cast<uint16_t>(v4);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string DefaultSocketPath() {
    // An empty variable counts as unset and falls through to the next choice.
    if (const char* path = std::getenv("CTLBRIDGE_SOCKET"); path && *path) return path;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/tervex-ctlsim.sock";
    return "/tmp/tervex-ctlsim-" + std::to_string(getuid()) + ".sock";
}

}  // namespace sim

