// The controller's own rules as the programs meet them through the library: identity by
// family and mode, parameter check words, companion chips, refused panel tests and the
// update record. What panel faults do to the results is in PanelTest.cpp.
#include "device/Reports.h"
#include "simulator/CompanionChips.h"
#include "tests/device/LibraryFixture.h"

namespace devicetest {
namespace {

using namespace device;

// Sets the family, then lets the optional lambda change any other field before the spec is
// returned. An empty function leaves the remaining defaults untouched.
sim::ControllerSpec Spec(int family, std::function<void(sim::ControllerSpec&)> adjust = {}) {
    sim::ControllerSpec spec;
    spec.family = family;
    if (adjust) adjust(spec);
    return spec;
}

// Takes LibraryTest's constructors unchanged. The fixtures further down pass their own spec
// instead.
class ControllerTest : public LibraryTest {
protected:
    using LibraryTest::LibraryTest;
};

// Each case builds its own bus holding one controller and routes the library to it in process. It
// then checks the kind, the model name and where the status block keeps the firmware check value.
// The loader cases report kinds 3 and 9 and keep no check value. unknownKind yields -1 but still
// names its model.
TEST(ControllerIdentity, KindModeAndStatusLayoutFollowTheFamily) {
    struct Case {
        sim::ControllerSpec spec;
        int kind;
        const char* model;
        size_t crcAt;  // where the status block keeps the firmware check value; 0: nowhere
    } cases[] = {
        {Spec(3500), 6, "R3503-66", 12},
        {Spec(3400), 5, "LYRAN3400", 6},
        {Spec(3100), 4, "ZOVA3100", 12},
        {Spec(6220), 13, "P6220-622A", 12},
        {Spec(3500, [](auto& s) { s.bootLoader = true; }), 3, "R3503-66", 0},
        {Spec(3100, [](auto& s) { s.bootLoader = s.variant31FC = true; }), 9, "ZOVA3100", 0},
        {Spec(3500, [](auto& s) { s.unknownKind = true; }), -1, "R3503-66", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spec.family) + " kind " + std::to_string(c.kind));
        platform::headless::CHeadlessBackend backend;
        sim::CSimBus bus;
        bus.AddController(c.spec);
        ctlbridge::UseInProcessSimulator(bus);
        HidDeviceRecord record{};
        // The callback copies each offered path into the record and stops at kDevicePathSize - 1
        // bytes. The zeroed last byte therefore keeps the path terminated.
        EnumerateHidDevices(&record, [](void* ctx, const char* path, void*, uint32_t, uint32_t) {
            std::strncpy(static_cast<HidDeviceRecord*>(ctx)->devicePath, path, kDevicePathSize - 1);
            return 1;
        });
        DeviceHandle handle = OpenHIDDevice(record);
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(GetDevKind(handle, record), c.kind);
        char model[kNameBufferSize] = {};
        // For an unrecognised kind (-1) the model is fetched with GetDevModelNameEx and 1 as its
        // third argument. Known kinds use the plain call.
        EXPECT_EQ(c.kind == -1 ? GetDevModelNameEx(handle, model, 1) : GetDevModelName(handle, model), 1);
        EXPECT_STREQ(model, c.model);
        uint8_t status[kFirmwareStatusSize] = {};
        ASSERT_EQ(DevQueryFirmwareStatus(handle, status, sizeof status), 1);
        // Both words are big-endian. Family 3400 keeps 0x7C31 at bytes 6 and 7, and the other
        // non-loader cases keep it at 12 and 13. Byte 14 is 1 exactly when a check value is
        // present.
        uint16_t at12 = static_cast<uint16_t>(status[12] << 8 | status[13]), at6 = static_cast<uint16_t>(status[6] << 8 | status[7]);
        EXPECT_EQ(at12, c.crcAt == 12 ? 0x7C31 : 0);
        EXPECT_EQ(at6, c.crcAt == 6 ? 0x7C31 : 0);
        EXPECT_EQ(status[14], c.crcAt ? 1 : 0);
        // Detaches the library before bus goes out of scope at the end of this iteration.
        ctlbridge::UseTransport(nullptr);
    }
}

class Variant31FCTest : public LibraryTest {
protected:
    // Family 3100 in its loader with the 31FC variant, which the identity test reports as kind 9.
    Variant31FCTest() : LibraryTest(Spec(3100, [](auto& s) { s.bootLoader = s.variant31FC = true; })) {}
};

// The loader stays silent until control byte 0 and then 1 have been written. Writing 1 first, on
// its own, leaves queries failing. Only after the 0, 1 sequence do the version and ready queries
// return 1.
TEST_F(Variant31FCTest, LoaderAnswersOnlyAfterTheControlBytesZeroThenOne) {
    DeviceHandle handle = Discover();
    ASSERT_EQ(GetDevKind(handle, {}), 9);
    uint8_t major = 0, minor = 0;
    EXPECT_EQ(DevIAPQueryVersion(handle, &major, &minor), 0);
    EXPECT_EQ(DevWriteControlByte(handle, 1), 1);
    EXPECT_EQ(DevIAPQuerySupport(handle), 0) << "1 alone does not unlock";
    EXPECT_EQ(DevWriteControlByte(handle, 0), 1);
    EXPECT_EQ(DevWriteControlByte(handle, 1), 1);
    EXPECT_EQ(DevIAPQueryVersion(handle, &major, &minor), 1);
    EXPECT_EQ(DevIAPQueryReady(handle), 1);
}

// Each call here returns 0 on a bad argument. The status buffer is 8 bytes where 15 are needed,
// and the record length is 33 where 32 is the most. Registers 250 to 259 run past 255, and handle
// 0 and handle + 4 were never issued. The last check shows that a handle closes once: the second
// close returns 0.
TEST_F(ControllerTest, BuffersAndHandlesAreCheckedBeforeAnythingIsSent) {
    DeviceHandle handle = Discover();
    uint8_t small[8] = {};
    EXPECT_EQ(DevQueryFirmwareStatus(handle, small, sizeof small), 0) << "a status block needs 15 bytes";
    EXPECT_EQ(GetDevModelName(handle, nullptr), 0);
    uint8_t data[64] = {};
    EXPECT_EQ(DevIAPDownloadBlock(handle, 0, 0, 33, 0x55, data), 0) << "a record holds at most 32 bytes";
    EXPECT_EQ(DevChipReadRegisters(handle, 0, 250, 10, data), 0) << "registers end at 255";
    EXPECT_EQ(DevIAPQuerySupport(0), 0);
    EXPECT_EQ(DevIAPQuerySupport(handle + 4), 0) << "a handle nobody opened";
    HidDeviceRecord unterminated;
    // The path is filled to the last byte with no terminating zero, so OpenHIDDevice must refuse
    // it.
    std::memset(unterminated.devicePath, 'A', sizeof unterminated.devicePath);
    EXPECT_EQ(OpenHIDDevice(unterminated), 0u);
    EXPECT_EQ(CloseHIDDevice(handle), 1);
    EXPECT_EQ(CloseHIDDevice(handle), 0);
}

// A firmware reset puts back the defaults of a parameter set whose check word
// disagrees; each line keeps its own rule for that word.
TEST(ControllerParameters, FirmwareResetRestoresDefaultsWhenTheCheckWordDisagrees) {
    struct Case {
        int family;
        uint16_t start;
    } cases[] = {{3500, 0x55}, {3400, 0xAA55}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        platform::headless::CHeadlessBackend backend;
        sim::CSimBus bus;
        bus.AddController(Spec(c.family));
        ctlbridge::UseInProcessSimulator(bus);
        HidDeviceRecord record{};
        EnumerateHidDevicesByID(0x3A7D, c.family == 3500 ? 0x0E01 : 0x0E02, &record,
                                [](void* ctx, const char* path, void*, uint32_t, uint32_t) {
                                    std::strncpy(static_cast<HidDeviceRecord*>(ctx)->devicePath, path, kDevicePathSize - 1);
                                    return 1;
                                });
        DeviceHandle handle = OpenHIDDevice(record);
        // Adds parameters 0x40 through 0xFE onto the line's start value and keeps the low 16 bits.
        // It returns that sum with the word stored at 0xFF, so the two match when the set is
        // consistent.
        auto checkWord = [&] {
            uint32_t sum = c.start;
            for (uint16_t i = 0x40; i <= 0xFE; ++i) {
                uint16_t word = 0;
                EXPECT_EQ(DevGetParameter(handle, i, &word), 1);
                sum += word;
            }
            uint16_t stored = 0;
            DevGetParameter(handle, 0xFF, &stored);
            return std::pair<uint16_t, uint16_t>(static_cast<uint16_t>(sum), stored);
        };
        auto [computed, stored] = checkWord();
        EXPECT_EQ(computed, stored);

        uint16_t tolerance = 0;
        DevGetParameter(handle, 0xC2, &tolerance);
        // The default of 0xC2 has 10 in its high byte.
        EXPECT_EQ(tolerance >> 8, 10);
        ASSERT_EQ(DevSetParameter(handle, 0xC2, 0x1D00), 1);
        // Moves the stored check word by exactly the change made to 0xC2, modulo 16 bits, so the
        // set stays consistent. For example, going from 0x0A00 to 0x1D00 adds 0x1300 to the word.
        ASSERT_EQ(DevSetParameter(handle, 0xFF, static_cast<uint16_t>(stored + 0x1D00 - tolerance)), 1);
        ASSERT_EQ(DevResetFirmware(handle), 1);
        DevGetParameter(handle, 0xC2, &tolerance);
        EXPECT_EQ(tolerance, 0x1D00) << "a consistent set survives the reset";

        // A check word one above the true sum makes the set inconsistent, so the reset puts the
        // defaults back. The defaults then carry a matching check word again.
        ASSERT_EQ(DevSetParameter(handle, 0xFF, static_cast<uint16_t>(checkWord().second + 1)), 1);
        ASSERT_EQ(DevResetFirmware(handle), 1);
        DevGetParameter(handle, 0xC2, &tolerance);
        EXPECT_EQ(tolerance >> 8, 10) << "defaults are back";
        auto [after, afterStored] = checkWord();
        EXPECT_EQ(after, afterStored);
        ctlbridge::UseTransport(nullptr);
    }
}

// Table 0x7A holds entries 0 to 254, whose 16-bit sum starting from 0xAA55 is stored at index
// 0xFF. Parameter numbers end at 0xFF, so 0x100 is refused as well.
TEST_F(ControllerTest, FrequencyTableKeepsItsCheckWord) {
    DeviceHandle handle = Discover();
    uint32_t sum = 0xAA55;
    for (uint16_t i = 0; i < 255; ++i) {
        uint16_t word = 0;
        ASSERT_EQ(DevGetTableParameter(handle, 0x7A, i, &word), 1);
        sum += word;
    }
    uint16_t check = 0;
    ASSERT_EQ(DevGetTableParameter(handle, 0x7A, 0xFF, &check), 1);
    EXPECT_EQ(check, static_cast<uint16_t>(sum));
    EXPECT_EQ(DevGetTableParameter(handle, 0x7B, 0, &check), 0) << "only table 0x7A exists";
    EXPECT_EQ(DevGetParameter(handle, 0x100, &check), 0);
}

class ChipControllerTest : public LibraryTest {
protected:
    // Family 3510 carries companion chips: byte 15 of its hardware parameter block reads 3.
    ChipControllerTest() : LibraryTest(Spec(3510)) {}
};

// The companion-chip calibration's gain search, run against the chips.
TEST_F(ChipControllerTest, GainSearchConvergesAndTheBlockIsWrittenOnlyWithAValidCheck) {
    DeviceHandle handle = Discover();
    uint8_t block[kHardwareParameterSize] = {};
    // Access mode 0x8000 opens the block for reading. Writing needs 0x8001 as well.
    EXPECT_EQ(DevReadHWParameter(handle, 1, 0, sizeof block, block), 0) << "closed until the access mode opens";
    ASSERT_EQ(DevSetAccessMode(handle, 0x8000), 1);
    ASSERT_EQ(DevReadHWParameter(handle, 1, 0, sizeof block, block), 1);
    int chips = block[15];
    ASSERT_EQ(chips, 3);

    // The same trimmed ADC set-up as kAdc in CompanionChipsTest.cpp, written to all chips (0xFF)
    // together with the 48-byte pattern at 0x80.
    const uint8_t adcPreset[16] = {0x35, 0x35, 0x04, 0x1F, 0x00, 0x2A, 0x6B, 0x00, 0x80, 0x00, 0x00, 0x80, 0x8C, 0x30, 0xE0, 0x00};
    ASSERT_EQ(DevChipWriteRegisters(handle, 0xFF, 0, 16, adcPreset), 1);
    uint8_t pattern[48];
    std::fill(std::begin(pattern), std::end(pattern), 0x28);
    ASSERT_EQ(DevChipWriteRegisters(handle, 0xFF, 0x80, sizeof pattern, pattern), 1);
    // A bisection over gains 0 to 255 for each chip. A higher gain lowers the reading, so a
    // reading above 9200 moves the gain up. The search stops when the interval closes or the best
    // reading is within 9200/200 = 46. For chip 0, gains 128, 192, 160, 176, 168 and 172 read
    // 10880, 8320, 9600, 8960, 9280 and 9120, and gain 170 reads exactly 9200.
    for (int chip = 0; chip < chips; ++chip) {
        int lo = 0, hi = 256, gain = 128, best = 9999;
        while (hi > lo + 1 && best > 9200 / 200) {
            uint8_t g = static_cast<uint8_t>(gain), reading[2];
            ASSERT_EQ(DevChipWriteRegisters(handle, static_cast<uint8_t>(chip), 8, 1, &g), 1);
            ASSERT_EQ(DevChipTrigger(handle, 0xFF, 0xFF), 1);
            // The reading sits in registers 100 and 101, low byte first, as a signed 16-bit value.
            ASSERT_EQ(DevChipReadRegisters(handle, static_cast<uint8_t>(chip), 100, 2, reading), 1);
            int value = static_cast<int16_t>(reading[0] | reading[1] << 8);
            best = std::min(best, std::abs(value - 9200));
            if (value > 9200) lo = gain, gain = (gain + hi) / 2;
            else if (value < 9200) hi = gain, gain = (lo + gain) / 2;
        }
        EXPECT_LE(best, 46) << "chip " << chip;
    }

    // Sets both calibration flags in byte 8. The write is refused first for the missing access
    // mode, then because the check value at bytes 2 and 3 no longer covers the changed byte.
    block[8] |= 0x03;
    EXPECT_EQ(DevWriteHWParameter(handle, 1, 0, sizeof block, block, 1), 0) << "writing needs access mode 0x8001";
    ASSERT_EQ(DevSetAccessMode(handle, 0x8001), 1);
    EXPECT_EQ(DevWriteHWParameter(handle, 1, 0, sizeof block, block, 1), 0) << "the check value no longer fits";
    // The check is 0x55 plus every byte from index 4 up to the length kept little-endian in bytes
    // 0 and 1. It is stored low byte first, and bytes 2 and 3 are not part of the sum.
    uint16_t length = static_cast<uint16_t>(block[0] | block[1] << 8);
    uint32_t check = 0x55;
    for (int i = 4; i < length; ++i) check += block[i];
    block[2] = static_cast<uint8_t>(check);
    block[3] = static_cast<uint8_t>(check >> 8);
    EXPECT_EQ(DevWriteHWParameter(handle, 1, 0, sizeof block, block, 1), 1);
    uint8_t back[kHardwareParameterSize] = {};
    ASSERT_EQ(DevReadHWParameter(handle, 1, 0, sizeof back, back), 1);
    EXPECT_EQ(back[8] & 0x03, 0x03);
    // The restart ends the calibration. CompanionChipsTest.cpp shows that the chips count as
    // calibrated only after the block is stored with both flags and the chips are restarted.
    EXPECT_EQ(DevChipSoftRestart(handle, 0x8000), 1);
}

// RefuseMutual with a count of 2 refuses exactly the next two starts, and the third succeeds.
// NoChannels makes the channel query succeed with 0 rows and 0 columns, and a short test then
// cannot start.
TEST_F(ControllerTest, RefusedStartsAndMissingChannelsAreCountedDown) {
    DeviceHandle handle = Discover();
    Control(sim::Control::PanelFault, {0, static_cast<int>(sim::PanelFaultKind::RefuseMutual), 2, 0});
    EXPECT_EQ(DevStartMutualTest(handle, 1, 0, 0), 0);
    EXPECT_EQ(DevStartMutualTest(handle, 1, 0, 0), 0);
    EXPECT_EQ(DevStartMutualTest(handle, 1, 0, 0), 1);
    Control(sim::Control::PanelFault, {0, static_cast<int>(sim::PanelFaultKind::NoChannels), 0, 0});
    int8_t rows = -1, columns = -1;
    ASSERT_EQ(DevQueryMutualChannelCount(handle, &rows, &columns), 1);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(DevStartShortTest(handle, 1, 2500, 2500, 0, 0), 0);
}

// Bytes 2 and 3 hold a little-endian tag, read back as 0x2295. The suffix text sits at byte 20,
// and bytes 36 to 38 are the year, month and day that the text shows decoded.
TEST_F(ControllerTest, UpdateRecordIsStoredAndReadableDecoded) {
    DeviceHandle handle = Discover();
    uint8_t record[kUpdateRecordSize] = {};
    record[2] = 0x95;
    record[3] = 0x22;
    std::memcpy(record + 20, "LOADER", 6);
    record[36] = 26;
    record[37] = 12;
    record[38] = 12;
    std::memset(record + 39, 0xFF, 7);  // times not set, status: under way
    ASSERT_EQ(DevWriteUpdateRecord(handle, record), 1);
    std::string text = Control(sim::Control::UpdateRecord, {0}).Text();
    EXPECT_NE(text.find("tag: 0x2295\n"), std::string::npos) << text;
    EXPECT_NE(text.find("suffix before: LOADER\n"), std::string::npos);
    EXPECT_NE(text.find("date: 2026-12-12\n"), std::string::npos);
    EXPECT_NE(text.find("status: under way\n"), std::string::npos);
}

TEST_F(ControllerTest, DevconPatternMustMatchTheWholePath) {
    // Without wildcards the pattern must equal the whole device path, so the bare ID matches
    // nothing. The ? stands for the single separator between the two IDs.
    EXPECT_EQ(Control(sim::Control::Remove, {}, "VID_3A7D").result, 0) << "without wildcards only a whole path matches";
    EXPECT_EQ(Control(sim::Control::Remove, {}, "*VID_3A7D?PID_0E01*").result, 1);
}

}  // namespace
}  // namespace devicetest
