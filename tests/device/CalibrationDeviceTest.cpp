// What the calibration tool asks of the controller: finding it by the last collection
// offered (or by the fallback identities), its parameters and their check word, the
// calibration step, the option exchange and both panel tests.
#include <atomic>

#include "device/OperationNames.h"
#include "device/Reports.h"
#include "tests/device/LibraryFixture.h"

namespace devicetest {
namespace {

using namespace device;

// Message code handed to DevRegisterReportMessage together with the recording window.
constexpr uint32_t kReportMessage = 1538;

// Callback used for every registration in this file: it increments the atomic counter passed as
// context and ignores the other two arguments.
void Count(void* context, void*, const uint8_t*) { ++*static_cast<std::atomic<int>*>(context); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CalibrationDevice, ARunOfTheToolSucceedsOnBothAcceptedModels) {
    // Both models run the same sequence, each on a fresh bench and window.
    for (const char* model : {"R3503-66", "R3503-23"}) {
        SCOPED_TRACE(model);
        sim::ControllerSpec spec;
        spec.model = model;
        CBench bench(spec);
        CRecordingWindow window;

        HidDeviceRecord record{};
        ASSERT_EQ(EnumerateHidDevices(&record, KeepLastCollection), 1);
        DeviceHandle handle = OpenHIDDevice(record);
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(DevResetFirmware(handle), 1);
        int8_t rows = 0, columns = 0;
        ASSERT_EQ(DevQueryChannelCount(handle, &rows, &columns), 1);
        EXPECT_EQ(rows, 36);
        EXPECT_EQ(columns, 64);
        char name[kNameBufferSize] = {}, version[kNameBufferSize] = {};
        EXPECT_EQ(GetDevModelName(handle, name), 1);
        EXPECT_STREQ(name, model);
        EXPECT_EQ(GetDevVersionName(handle, version), 1);
        EXPECT_STREQ(version, "02_T9");

        std::atomic<int> shortDone{0}, mutualDone{0}, records{0};
        uint32_t cookies[] = {
            DevRegisterReportMessage(handle, &window, kLinkReportCode, kReportMessage),
            DevRegisterShortCallback(handle, &records, Count),
            DevRegisterShortDoneCallback(handle, &shortDone, Count),
            DevRegisterMutualCallback(handle, &records, Count),
            DevRegisterMutualDoneCallback(handle, &mutualDone, Count),
        };
        for (uint32_t cookie : cookies) EXPECT_NE(cookie, 0u);

        // The check word is 0x55 plus every parameter word from 0x40 through 0xFE, summed modulo
        // 65536, and reading index 0xFF must return it.
        uint16_t sum = 0x55, word = 0, check = 0;
        for (uint16_t index = 0x40; index <= 0xFE; ++index) {
            ASSERT_EQ(DevGetParameter(handle, index, &word), 1);
            sum = static_cast<uint16_t>(sum + word);
        }
        ASSERT_EQ(DevGetParameter(handle, 0xFF, &check), 1);
        EXPECT_EQ(sum, check);
        uint8_t frequency[64] = {};
        EXPECT_EQ(DevQueryWorkFrequency(handle, frequency, 0), 1);

        // The calibration step spoils the check word so that the reset restores the defaults.
        EXPECT_EQ(DevSetParameter(handle, 0xFF, static_cast<uint16_t>(check + 1)), 1);
        // The reset after the spoiled check word must leave the parameters valid again, which the
        // status text then shows.
        EXPECT_EQ(DevResetFirmware(handle), 1);
        EXPECT_EQ(DevResetDAC(handle), 1);
        // Status is read from the simulator through the bench, not through the library, so it
        // reflects the controller's own state.
        std::string status = bench.Control(sim::Control::Status, {0}).Text();
        EXPECT_TRUE(Contains(status, "parameters: valid\n")) << status;
        EXPECT_TRUE(Contains(status, "dac: calibrated\n"));

        EXPECT_EQ(DevStartShortTest(handle, 1, 2500, 2500, 0, 0), 1);
        // The first call, made with 0xFFFF, must yield 0x00A5. Clearing bit 7 with 0xFF7F and
        // passing the result back must yield 0x0025, which is 0xA5 minus 0x80.
        uint16_t option = 0xFFFF;
        ASSERT_EQ(DevGetSetOption(handle, &option), 1);
        EXPECT_EQ(option, 0x00A5);
        option &= 0xFF7F;
        ASSERT_EQ(DevGetSetOption(handle, &option), 1);
        EXPECT_EQ(option, 0x0025);
        ASSERT_EQ(DevQueryMutualChannelCount(handle, &rows, &columns), 1);
        EXPECT_GT(columns, rows) << "the wide layout";
        EXPECT_EQ(DevStartMutualTest(handle, 1, 0, 0), 1);
        // Callbacks arrive on the library's thread; waiting here makes the counts below final.
        ctlbridge::WaitForCallbacks();
        EXPECT_EQ(shortDone, 1);
        EXPECT_EQ(mutualDone, 1);
        // The short and mutual record callbacks share one counter: 99 + 36 * 66 = 2475 calls in
        // all.
        EXPECT_EQ(records, 99 + 36 * 66);

        EXPECT_EQ(DevResetFirmware(handle), 1);
        // The mode set here must then appear as "operatingmode: 2" in the simulator's status.
        EXPECT_EQ(DevSetOperatingMode(handle, 2, 1), 1);
        EXPECT_TRUE(Contains(bench.Control(sim::Control::Status, {0}).Text(), "operatingmode: 2\n"));
        EXPECT_EQ(CloseHIDDevice(handle), 1);
    }
}

// The tool opens whatever collection the general enumeration offers last. The simulator
// enumerates its devices in the order they were added; the daemon adds its other HID
// device before the controllers.
TEST(CalibrationDevice, TheLastCollectionOfferedIsTheControllerUnlessAnotherDeviceFollowsIt) {
    // Each pass builds its own bus, points the library at it in process and detaches at the end,
    // so that the next pass starts clean.
    for (bool otherFirst : {true, false}) {
        SCOPED_TRACE(otherFirst ? "other device first" : "other device last");
        platform::headless::CHeadlessBackend backend;
        sim::CSimBus bus;
        if (otherFirst) bus.AddOtherDevice(0x046D, 0xC31C);
        bus.AddController({});
        if (!otherFirst) bus.AddOtherDevice(0x046D, 0xC31C);
        ctlbridge::UseInProcessSimulator(bus);
        HidDeviceRecord record{};
        ASSERT_EQ(EnumerateHidDevices(&record, KeepLastCollection), 1);
        DeviceHandle handle = OpenHIDDevice(record);
        ASSERT_NE(handle, 0u) << "any device's path opens";
        char name[kNameBufferSize] = {};
        // The record names the controller's col03 path only when the controller was added last.
        // Otherwise it names the other device, whose vendor is 0x046D.
        EXPECT_EQ(Contains(record.devicePath, "vid_3a7d&pid_0e01&col03"), otherFirst) << record.devicePath;
        EXPECT_EQ(record.value1, otherFirst ? 0x3A7Du : 0x046Du);
        // The other device's path still opens a handle, but asking it for a model name returns 0.
        EXPECT_EQ(GetDevModelName(handle, name), otherFirst ? 1 : 0) << "the other device has no model name";
        // Detaching keeps later code from reaching this pass's bus, which goes out of scope at the
        // end of the loop body.
        ctlbridge::UseTransport(nullptr);
    }
}

TEST(CalibrationDevice, EveryCollectionOfTheControllerOpensAHandleForParametersAndTests) {
    CBench bench;
    std::vector<std::string> paths;
    // The callback sees every collection and keeps only the paths whose vendor is 0x3A7D.
    EnumerateHidDevices(&paths, [](void* context, const char* path, void*, uint32_t vendor, uint32_t) {
        if (vendor == 0x3A7D) static_cast<std::vector<std::string>*>(context)->push_back(path);
        return 1;
    });
    // The controller must offer exactly three collections.
    ASSERT_EQ(paths.size(), 3u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        HidDeviceRecord record{};
        // At most kDevicePathSize - 1 characters are copied, and the zeroed record keeps the path
        // terminated.
        std::strncpy(record.devicePath, path.c_str(), kDevicePathSize - 1);
        DeviceHandle handle = OpenHIDDevice(record);
        ASSERT_NE(handle, 0u);
        uint16_t tolerances = 0;
        EXPECT_EQ(DevGetParameter(handle, 0xC2, &tolerances), 1);
        // The tolerance parameter's high byte must read 10.
        EXPECT_EQ(tolerances >> 8, 10);
        std::atomic<int> done{0};
        ASSERT_NE(DevRegisterMutualDoneCallback(handle, &done, Count), 0u);
        EXPECT_EQ(DevStartMutualTest(handle, 1, 0, 0), 1);
        ctlbridge::WaitForCallbacks();
        EXPECT_EQ(done, 1) << "the results reach the handle that started the test";
        EXPECT_EQ(CloseHIDDevice(handle), 1);
    }
}

// The fallback identities are asked only when the general enumeration finds nothing,
// which on a bus with any HID device takes a fault.
TEST(CalibrationDevice, FallbackIdentitiesFindTheControllerWhenTheGeneralEnumerationFails) {
    const std::pair<uint32_t, uint32_t> fallbacks[] = {{0x3A7D, 0x0E01}, {0x3A7D, 0x0E02}, {0x3A7D, 0x0F01}};
    auto spec = [](int family, bool bootLoader) {
        sim::ControllerSpec s;
        s.family = family;
        s.bootLoader = bootLoader;
        return s;
    };
    struct Case {
        const char* what;
        sim::ControllerSpec spec;
        size_t found;  // index of the first fallback identity that yields a path
        const char* model;
        int parameters;  // result of a parameter read
    } cases[] = {
        {"3500 application", spec(3500, false), 0, "R3503-66", 1},
        {"3400 application", spec(3400, false), 1, "LYRAN3400", 1},
        // A boot loader names the application's model but has no parameters to give.
        {"3500 boot loader", spec(3500, true), 2, "R3503-66", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBench bench(c.spec);
        // The fault on EnumerateHidDevices makes the general enumeration return 0, as the next
        // check requires.
        ASSERT_EQ(bench.Control(sim::Control::Fault, {OperationOrdinal("EnumerateHidDevices"), -1}).result, 1);
        HidDeviceRecord record{};
        EXPECT_EQ(EnumerateHidDevices(&record, KeepLastCollection), 0);
        size_t found = 0;
        // The loop stops at the first identity that fills in a path, and `found` is then its
        // index. For the 3400 application the first identity leaves the path empty, so `found`
        // becomes 1 and the second identity fills it.
        while (!record.devicePath[0] && found < std::size(fallbacks)) {
            EnumerateHidDevicesByID(fallbacks[found].first, fallbacks[found].second, &record, KeepLastCollection);
            found += record.devicePath[0] ? 0 : 1;
        }
        EXPECT_EQ(found, c.found);
        DeviceHandle handle = OpenHIDDevice(record);
        ASSERT_NE(handle, 0u);
        char name[kNameBufferSize] = {};
        EXPECT_EQ(GetDevModelName(handle, name), 1);
        EXPECT_STREQ(name, c.model);
        uint16_t word = 0;
        EXPECT_EQ(DevGetParameter(handle, 0x40, &word), c.parameters);
    }
}

TEST(CalibrationDevice, AnInjectedFaultRefusesARegistrationButUnregisteringCannotBeFaulted) {
    CBench bench;
    HidDeviceRecord record{};
    EnumerateHidDevices(&record, KeepLastCollection);
    DeviceHandle handle = OpenHIDDevice(record);
    std::atomic<int> done{0};
    // A fault count of 1 refuses only the next registration; the one after it is accepted.
    ASSERT_EQ(bench.Control(sim::Control::Fault, {OperationOrdinal("DevRegisterMutualDoneCallback"), 1}).result, 1);
    EXPECT_EQ(DevRegisterMutualDoneCallback(handle, &done, Count), 0u);
    uint32_t cookie = DevRegisterMutualDoneCallback(handle, &done, Count);
    EXPECT_NE(cookie, 0u) << "the fault was used up";
    DevStartMutualTest(handle, 1, 0, 0);
    ctlbridge::WaitForCallbacks();
    EXPECT_EQ(done, 1) << "only the accepted registration hears the test end";

    // Faulting DevUnregisterCallback is refused with result 0 and a text saying the library
    // answers it alone, and unregistering the accepted cookie still returns 1.
    sim::Reply refused = bench.Control(sim::Control::Fault, {OperationOrdinal("DevUnregisterCallback"), 1});
    EXPECT_EQ(refused.result, 0);
    EXPECT_TRUE(Contains(refused.Text(), "answered by the library alone")) << refused.Text();
    EXPECT_EQ(DevUnregisterCallback(handle, cookie), 1);
}

}  // namespace
}  // namespace devicetest
