// What arrives from the library thread: removal notices, report callbacks and messages,
// and the panel tests' record and done callbacks.
#include <atomic>
#include <thread>

#include "device/Reports.h"
#include "tests/device/LibraryFixture.h"

namespace devicetest {
namespace {

using namespace device;

// Message number passed to DevRegisterReportMessage; the link-lost test expects each window
// message for a registered report to arrive under it.
constexpr uint32_t kLinkMessage = 1538;

// Adds a view over the recording window's history so that a test can pick out the removal notices
// from the report messages.
class EventsTest : public LibraryTest {
protected:
    // Keeps the device-change messages in arrival order; only a remove-complete one carries a
    // copied HandleNoticeRecord, the others keep a zeroed one.
    std::vector<platform::HandleNoticeRecord> Notices() {
        std::vector<platform::HandleNoticeRecord> notices;
        for (const auto& r : window.received)
            if (r.message == platform::kDeviceChangeMessage) notices.push_back(r.notice);
        return notices;
    }
};

// A firmware reset, an unplug and a console removal by pattern must each raise exactly one removal
// notice for the handle. After it, operations on that handle fail but the handle still closes.
TEST_F(EventsTest, ControllerLeavingRaisesOneRemovalNoticeForItsHandle) {
    struct Case {
        const char* what;
        std::function<void(DeviceHandle)> leave;
    } cases[] = {
        {"reset", [](DeviceHandle h) { EXPECT_EQ(DevMCUReset(h), 1); }},
        {"unplug", [this](DeviceHandle) { Control(sim::Control::Unplug, {0}); }},
        {"device console", [this](DeviceHandle) { EXPECT_EQ(Control(sim::Control::Remove, {}, "*VID_3A7D*").result, 1); }},
    };
    // Each case plugs and rescans first, since the previous case may have left the controller
    // unplugged or removed. The advance by kDelayMs covers a controller still coming back from the
    // previous case's reset.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that the count below sees only this case's notices.
        window.received.clear();
        Control(sim::Control::Plug, {0});
        Control(sim::Control::Rescan);
        Advance(kDelayMs);
        DeviceHandle handle = Discover();
        ASSERT_NE(handle, 0u);
        // The returned value is checked against the notice's registration field below. It is
        // unregistered at the end of the case so that a later case is not notified through it as
        // well.
        uintptr_t registration = platform::RegisterHandleNotice(&window, handle);
        c.leave(handle);
        // Waits for the library's callbacks, then drains the headless backend so that posted
        // window messages reach OnMessage before they are counted.
        Settle();
        auto notices = Notices();
        ASSERT_EQ(notices.size(), 1u);
        // The size and type fields are checked against fixed values, so a change to the notice
        // record shows up here.
        EXPECT_EQ(notices[0].size, 44u);
        EXPECT_EQ(notices[0].deviceType, 6u);
        EXPECT_EQ(notices[0].handle, handle);
        EXPECT_EQ(notices[0].registration, registration);
        // Returns 0 on a handle whose controller has gone.
        EXPECT_EQ(DevIAPQuerySupport(handle), 0);
        EXPECT_EQ(CloseHIDDevice(handle), 1) << "a handle whose controller left still closes";
        platform::UnregisterHandleNotice(registration);
    }
}

// Unplug is undone only by Plug, and a console removal only by Rescan. Discover returns 0 while
// nothing matches.
TEST_F(EventsTest, UnpluggedControllerIsBackOnPlugAndRescanBringsBackWhatTheConsoleRemoved) {
    Control(sim::Control::Unplug, {0});
    EXPECT_EQ(Discover(), 0u);
    Control(sim::Control::Plug, {0});
    EXPECT_NE(Discover(), 0u);
    EXPECT_EQ(Control(sim::Control::Remove, {}, "*vid_3a7d*").result, 1) << "patterns match in any case";
    EXPECT_EQ(Discover(), 0u);
    // Returns 0 because the first removal already took the only match.
    EXPECT_EQ(Control(sim::Control::Remove, {}, "*VID_3A7D*").result, 0) << "nothing left to remove";
    Control(sim::Control::Rescan);
    EXPECT_NE(Discover(), 0u);
}

// ReturnFault {0, 1, 5000} keeps the controller away for kDelayMs plus 5000 ms after a reset, so
// it is absent after 4999 extra ms and back 1 ms later. With {0, 0} it stays away even after ten
// minutes, until it is plugged.
TEST_F(EventsTest, NoReturnAndLateReturnHoldTheControllerAway) {
    DeviceHandle handle = Discover();
    Control(sim::Control::ReturnFault, {0, 1, 5000});
    DevMCUReset(handle);
    Advance(kDelayMs + 4999);
    EXPECT_EQ(Discover(), 0u);
    Advance(1);
    handle = Discover();
    ASSERT_NE(handle, 0u);

    Control(sim::Control::ReturnFault, {0, 0});
    DevMCUReset(handle);
    Advance(600000);
    EXPECT_EQ(Discover(), 0u);
    Control(sim::Control::Plug, {0});
    EXPECT_NE(Discover(), 0u);
}

// Filled under the mutex on the library's thread and read by the test after WaitForCallbacks.
// recordsBeforeDone records how many results came before the done callback, and thread records the
// thread that delivered the last record.
struct Collected {
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> records;
    int doneCount = 0;
    size_t recordsBeforeDone = 0;
    std::thread::id thread;
};

// Copies kReportSize bytes of each report into its own vector.
void OnRecord(void* context, void*, const uint8_t* report) {
    auto* c = static_cast<Collected*>(context);
    std::lock_guard<std::mutex> lock(c->mutex);
    c->records.emplace_back(report, report + kReportSize);
    c->thread = std::this_thread::get_id();
}

// The done callback carries no report, so the pointer must be null.
void OnDone(void* context, void*, const uint8_t* report) {
    auto* c = static_cast<Collected*>(context);
    std::lock_guard<std::mutex> lock(c->mutex);
    EXPECT_EQ(report, nullptr);
    ++c->doneCount;
    c->recordsBeforeDone = c->records.size();
}

// Reads a little-endian signed 16-bit word. Bytes 0xC4 0x09 give 2500, and 0x00 0x80 gives -32768,
// whose 0x8000 bit marks a flagged pair.
int16_t Word(const std::vector<uint8_t>& report, size_t at) { return static_cast<int16_t>(report[at] | report[at + 1] << 8); }

// A 36 x 64 panel has 35 row pairs and 63 column pairs, plus the pair from the last column to the
// first row, for 99 in all. All 99 must arrive before done, on a thread other than the test's.
TEST_F(EventsTest, ShortTestDeliversEveryNeighbourPairThenDoneFromTheLibraryThread) {
    DeviceHandle handle = Discover();
    Collected collected;
    ASSERT_NE(DevRegisterShortCallback(handle, &collected, OnRecord), 0u);
    ASSERT_NE(DevRegisterShortDoneCallback(handle, &collected, OnDone), 0u);
    int8_t rows = 0, columns = 0;
    ASSERT_EQ(DevQueryChannelCount(handle, &rows, &columns), 1);
    EXPECT_EQ(rows, 36);
    EXPECT_EQ(columns, 64);

    ASSERT_EQ(DevStartShortTest(handle, 1, 2500, 2500, 0, 0), 1);
    ctlbridge::WaitForCallbacks();
    ASSERT_EQ(collected.doneCount, 1);
    EXPECT_EQ(collected.recordsBeforeDone, 99u);
    EXPECT_NE(collected.thread, std::this_thread::get_id());
    int flagged = 0;
    for (const auto& r : collected.records) {
        EXPECT_EQ(r[kReportCodeByte], kShortResultCode);
        // A flagged pair is counted and skipped; every other pair must read above the 2500
        // threshold.
        if ((Word(r, kResultFirstIndexOffset) | Word(r, kResultSecondIndexOffset)) & 0x8000) {
            ++flagged;
            continue;
        }
        EXPECT_GT(Word(r, kResultValueOffset), 2500);
    }
    EXPECT_EQ(flagged, 1) << "only the pair from the last column to the first row is flagged";
}

// 36 rows times 66 columns (64 channels and 2 strays) gives 2376 records. Channel cells must lie
// in 40..215. Column 65's strays must lie in 60..195 and spread by less than 30. Column 64 is not
// checked.
TEST_F(EventsTest, MutualTestCoversEveryCellAndBothStrayColumns) {
    DeviceHandle handle = Discover();
    Collected collected;
    DevRegisterMutualCallback(handle, &collected, OnRecord);
    DevRegisterMutualDoneCallback(handle, &collected, OnDone);
    ASSERT_EQ(DevStartMutualTest(handle, 1, 0, 0), 1);
    ctlbridge::WaitForCallbacks();
    ASSERT_EQ(collected.doneCount, 1);
    ASSERT_EQ(collected.records.size(), 36u * 66u);
    int16_t minStray = 1000, maxStray = -1000;
    for (const auto& r : collected.records) {
        int column = Word(r, kResultFirstIndexOffset), value = Word(r, kResultValueOffset);
        if (column < 64) {
            EXPECT_GE(value, 40);
            EXPECT_LE(value, 215);
        } else if (column == 65) {
            minStray = std::min<int16_t>(minStray, static_cast<int16_t>(value));
            maxStray = std::max<int16_t>(maxStray, static_cast<int16_t>(value));
        }
    }
    EXPECT_GE(minStray, 60);
    EXPECT_LE(maxStray, 195);
    EXPECT_LT(maxStray - minStray, 30);
}

// An unregister succeeds once; repeating it, or passing a zero handle and cookie, returns 0. A
// test run afterwards reaches no callback.
TEST_F(EventsTest, UnregisteredCallbacksHearNothingMore) {
    DeviceHandle handle = Discover();
    Collected collected;
    uint32_t cookie = DevRegisterShortCallback(handle, &collected, OnRecord);
    EXPECT_EQ(DevUnregisterCallback(handle, cookie), 1);
    EXPECT_EQ(DevUnregisterCallback(handle, cookie), 0);
    EXPECT_EQ(DevUnregisterCallback(0, 0), 0);
    DevStartShortTest(handle, 1, 2500, 2500, 0, 0);
    ctlbridge::WaitForCallbacks();
    EXPECT_TRUE(collected.records.empty());
    EXPECT_EQ(DevRegisterShortCallback(0, &collected, OnRecord), 0u) << "no registration without an open handle";
}

// Two link-lost events give two window messages, and each keeps the 64 bytes CRecordingWindow
// copied. Only the first copy is checked byte by byte.
TEST_F(EventsTest, LinkLostReportReachesTheWindowAsMessageWithItsOwnCopy) {
    DeviceHandle handle = Discover();
    ASSERT_NE(DevRegisterReportMessage(handle, &window, kLinkReportCode, kLinkMessage), 0u);
    Control(sim::Control::LinkLost, {0});
    Control(sim::Control::LinkLost, {0});
    Settle();
    ASSERT_EQ(window.received.size(), 2u);
    const auto& report = window.received[0].report;
    EXPECT_EQ(window.received[0].message, kLinkMessage);
    EXPECT_EQ(report[1], 2);
    EXPECT_EQ(report[3], 0x70);
    EXPECT_EQ(report[4], 3);
}

TEST_F(EventsTest, FirmwareResetSendsTheModeReport) {
    DeviceHandle handle = Discover();
    // The value is static because a lambda without captures is needed to convert to a function
    // pointer. It is atomic because the library's thread writes it.
    static std::atomic<int> mode{-1};
    auto onMode = [](void*, void*, const uint8_t* report) { mode = report[kModeReportModeByte]; };
    ASSERT_NE(DevRegisterReportCallback(handle, kModeReportCode, kModeReportSubCode, nullptr, onMode), 0u);
    ASSERT_EQ(DevResetFirmware(handle), 1);
    ctlbridge::WaitForCallbacks();
    EXPECT_EQ(mode, 6) << "application mode of the 3500 line";
}

// Fault {ordinal, 2} fails the next two calls and then lets calls pass. With -1 calls fail until
// Clear. An ordinal no operation has is refused with result 0.
TEST_F(EventsTest, InjectedFaultsFailTheOperationOnceNTimesOrAlways) {
    DeviceHandle handle = Discover();
    uint16_t ordinal = OperationOrdinal("DevIAPQuerySupport");
    ASSERT_NE(ordinal, 0);
    Control(sim::Control::Fault, {ordinal, 2});
    EXPECT_EQ(DevIAPQuerySupport(handle), 0);
    EXPECT_EQ(DevIAPQuerySupport(handle), 0);
    EXPECT_EQ(DevIAPQuerySupport(handle), 1);
    Control(sim::Control::Fault, {ordinal, -1});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(DevIAPQuerySupport(handle), 0);
    Control(sim::Control::Clear);
    EXPECT_EQ(DevIAPQuerySupport(handle), 1);
    EXPECT_EQ(Control(sim::Control::Fault, {155, 1}).result, 0) << "no operation has that ordinal";
}

}  // namespace
}  // namespace devicetest
