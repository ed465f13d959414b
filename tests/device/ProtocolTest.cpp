// The frames between library and daemon, and the daemon's description of its bus:
// whatever arrives broken is refused with a reason, never read past its end.
#include <gtest/gtest.h>

#include "simulator/Bus.h"
#include "simulator/Protocol.h"
#include "simulator/daemon/Description.h"

namespace {

using namespace sim;

// The encoded request loses its first 4 bytes, so DecodeFrame sees the body alone. Each shorter
// prefix, from 0 bytes up to one short, must be refused, and so must one extra byte. Decoding
// therefore demands the exact length.
TEST(Protocol, EveryCutShortFrameIsRefused) {
    Request request{71, 0x1004, {1, 2, 32, 0x99}, std::vector<uint8_t>(32, 7)};
    std::vector<uint8_t> frame = EncodeRequest(request);
    std::vector<uint8_t> body(frame.begin() + 4, frame.end());
    auto whole = DecodeFrame(body);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->request.ordinal, 71);
    EXPECT_EQ(whole->request.handle, 0x1004u);
    EXPECT_EQ(whole->request.args, request.args);
    EXPECT_EQ(whole->request.data, request.data);
    for (size_t cut = 0; cut < body.size(); ++cut)
        EXPECT_FALSE(DecodeFrame(std::span(body.data(), cut))) << "cut at " << cut;
    body.push_back(0);
    EXPECT_FALSE(DecodeFrame(body)) << "trailing bytes";
}

// Two replies share one stream with the last byte of the second held back. TakeFrame returns true
// with an empty body while a frame is incomplete, so true means no error and empty means wait for
// more bytes. Once the byte arrives the second frame decodes.
TEST(Protocol, StreamsAreCutIntoFramesAndOversizeFramesRejected) {
    std::vector<uint8_t> stream = EncodeReply(Reply::Ok(5));
    std::vector<uint8_t> second = EncodeReply(Reply::Fail("why"));
    stream.insert(stream.end(), second.begin(), second.end() - 1);
    std::vector<uint8_t> body;
    ASSERT_TRUE(TakeFrame(stream, body));
    EXPECT_EQ(DecodeFrame(body)->reply.result, 5);
    ASSERT_TRUE(TakeFrame(stream, body));
    EXPECT_TRUE(body.empty()) << "the second frame is not complete yet";
    stream.push_back(second.back());
    ASSERT_TRUE(TakeFrame(stream, body));
    EXPECT_EQ(DecodeFrame(body)->reply.Text(), "why");

    // A length field far past any real frame makes TakeFrame return false, an error distinct from
    // the empty-body wait.
    std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x7F, 1};
    EXPECT_FALSE(TakeFrame(huge, body));
}

// ExecuteFrame returns a whole encoded frame, so its first 4 bytes are skipped before decoding.
// Garbage gets result 0 with a reason text.
TEST(Protocol, SimulatorAnswersGarbageWithAFailure) {
    CSimBus bus;
    const uint8_t garbage[] = {1, 0xFF};
    std::vector<uint8_t> reply = bus.ExecuteFrame(1, garbage);
    auto decoded = DecodeFrame(std::span(reply).subspan(4));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->reply.result, 0);
    EXPECT_EQ(decoded->reply.Text(), "malformed request");
}

// ParseController reads comma-separated key=value pairs. A family outside the known eight, a CRC
// above 16 bits, a zero row count, an unknown key and a bare word are each refused with a
// non-empty reason. ParseOther needs vendor:product in hex and refuses a missing product or a
// value above 0xFFFF.
TEST(Description, ControllersAndOtherDevicesFromText) {
    ControllerSpec spec;
    std::string why;
    ASSERT_TRUE(ParseController("family=6210,version=1.2,crc=0x1234,loader=yes,chips=2", spec, why)) << why;
    EXPECT_EQ(spec.family, 6210);
    EXPECT_EQ(spec.version, "1.2");
    EXPECT_EQ(spec.crc, 0x1234);
    EXPECT_TRUE(spec.bootLoader);
    EXPECT_EQ(spec.chips, 2);

    for (const char* bad : {"family=3300", "crc=0x10000", "rows=0", "colour=red", "model"}) {
        ControllerSpec ignored;
        EXPECT_FALSE(ParseController(bad, ignored, why)) << bad;
        EXPECT_FALSE(why.empty());
    }
    OtherDevice other{};
    EXPECT_TRUE(ParseOther("046d:c31c", other, why));
    EXPECT_EQ(other.productId, 0xC31C);
    EXPECT_FALSE(ParseOther("046d", other, why));
    EXPECT_FALSE(ParseOther("10000:1", other, why));
}

}  // namespace
