// The controller leaving and coming back, and the two waits for it.
#include "PageFixture.h"
#include "platform/WaitCursor.h"

namespace pagetest {
namespace {

using ArrivalTest = PageTest;

// Checks everything that forgetting the controller resets: a zero handle, the seven identity texts
// at " Unknown ", both loader version texts at "-" and no settings file object. Each text check
// streams the control id, so a failure names the control.
void ExpectForgotten(const CUpdatePage& page) {
    EXPECT_EQ(page.deviceHandle, 0u);
    for (int id : {kTypeText, kModelText, kVersionText, kCrcText, kFwUpdateText, kInterfaceText, kSupportTouchText})
        EXPECT_EQ(page.ControlText(id), " Unknown ") << id;
    EXPECT_EQ(page.ControlText(kLoaderMajorText), "-");
    EXPECT_EQ(page.ControlText(kLoaderMinorText), "-");
    EXPECT_EQ(page.iniFile, nullptr);
}

class UnplugTest : public PageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnplugTest, IdleControllerIsForgottenAndFoundAgainWithoutAStep) {
    const bool supportPnP = GetParam();
    bus.AddController({});
    WriteSettings(std::string("AutoRun=0\r\nSupportPnP=") + (supportPnP ? "1" : "0") + "\r\n");
    Start();
    ASSERT_NE(page->deviceHandle, 0u);
    // A handle registration exists exactly when SupportPnP is 1, so only then can a removal notice
    // name this controller.
    EXPECT_EQ(page->handleRegistration != 0, supportPnP);
    page->verifyState = 1;

    Control(sim::Control::Unplug, {0});
    // The removal notice comes at once; the probe with the next poll tick.
    const uint64_t unpluggedAt = backend.VirtualClock().NowMs();
    ASSERT_TRUE(RunUntil([&] { return page->deviceHandle == 0; }, 3000));
    // With SupportPnP the notice clears the handle before the virtual clock moves. Without it only
    // the poll probe clears the handle, so at least one tick has passed and the clock differs.
    EXPECT_EQ(backend.VirtualClock().NowMs() == unpluggedAt, supportPnP);
    EXPECT_EQ(page->texts.statusLine, "System PnP event.");
    EXPECT_EQ(page->verifyState, 0);
    ExpectForgotten(*page);
    EXPECT_EQ(page->handleRegistration, 0u);

    Control(sim::Control::Plug, {0});
    const uint64_t pluggedAt = backend.VirtualClock().NowMs();
    ASSERT_TRUE(RunUntil([&] { return page->deviceHandle != 0; }, 3000));
    // The 3000 ms bound is above the 2000 ms kReenumerationMs the harness was built with.
    EXPECT_LE(backend.VirtualClock().NowMs(), pluggedAt + 3000);
    EXPECT_EQ(Text(kModelText), "R3503-66");
    EXPECT_EQ(page->texts.statusLine, "Device installed.\r\n");
    EXPECT_EQ(sheet.Title(), std::string(kTitle) + "- (TVC3500)");
    EXPECT_EQ(page->handleRegistration != 0, supportPnP);
    // Drain so any posted messages are handled. With AutoRun=0 the controller's return posts
    // neither an update step nor a failure.
    backend.Drain();
    EXPECT_TRUE(page->received.empty());
}

INSTANTIATE_TEST_SUITE_P(Page, UnplugTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SupportPnP" : "Probe"; });

TEST_F(ArrivalTest, NoProbeWhileAnEraseOrDownloadRuns) {
    bus.AddController({});
    WriteSettings("AutoRun=0\r\nSupportPnP=0\r\n");
    Start();
    // While run.busy is set the poll does not probe, so even 6000 ms after the unplug the handle
    // stays open. Clearing it lets a probe forget the controller within 3000 ms. With SupportPnP=0
    // the probe is the only way to notice the unplug.
    page->run.busy = 1;
    Control(sim::Control::Unplug, {0});
    backend.RunFor(6000);
    EXPECT_NE(page->deviceHandle, 0u);

    page->run.busy = 0;
    EXPECT_TRUE(RunUntil([&] { return page->deviceHandle == 0; }, 3000));
}

TEST_F(ArrivalTest, NoticeForAnythingButTheOpenControllerChangesNothing) {
    bus.AddController({});
    WriteSettings("AutoRun=0\r\n");
    Start();
    const device::DeviceHandle handle = page->deviceHandle;
    const std::string status = page->texts.statusLine;

    platform::HandleNoticeRecord own;
    own.handle = handle;
    own.registration = page->handleRegistration;
    // Each variant differs from the open controller's record in one field: the handle plus one,
    // the registration plus one, or deviceType set to 5.
    platform::HandleNoticeRecord otherHandle = own, otherRegistration = own, otherType = own;
    otherHandle.handle = handle + 1;
    otherRegistration.registration = own.registration + 1;
    otherType.deviceType = 5;

    struct Case {
        uintptr_t event;
        const platform::HandleNoticeRecord* record;
    };
    // Every case here, including a null record, must be answered with 1 and leave the handle and
    // the status line as they were.
    const Case ignored[] = {
        {platform::kDeviceRemoveComplete, &otherHandle},
        {platform::kDeviceRemoveComplete, &otherRegistration},
        {platform::kDeviceRemoveComplete, &otherType},
        {platform::kDeviceRemoveComplete, nullptr},
        {0x8000, &own},  // arrival of something: arrivals come through the poll
    };
    for (const Case& c : ignored) {
        EXPECT_EQ(page->OnMessage(platform::kDeviceChangeMessage, c.event, reinterpret_cast<intptr_t>(c.record)), 1);
        backend.Drain();
        EXPECT_EQ(page->deviceHandle, handle);
        EXPECT_EQ(page->texts.statusLine, status);
    }

    // Only the removal notice carrying the page's own record forgets the controller, and it logs
    // both removal lines.
    page->OnMessage(platform::kDeviceChangeMessage, platform::kDeviceRemoveComplete, reinterpret_cast<intptr_t>(&own));
    backend.Drain();
    EXPECT_EQ(page->deviceHandle, 0u);
    EXPECT_TRUE(Logged("[TervexUpdate] OnDeviceRemoval()\r\n"));
    EXPECT_TRUE(Logged("[TervexUpdate] OnDeviceRemoved()\r\n"));
}

TEST_F(ArrivalTest, ControllerBackAfterTheDownloadContinuesTheProcedure) {
    bus.AddController({});
    WriteSettings("AutoRun=0\r\n");
    Start();
    // Puts the page where it waits for the controller after a download: downloadDone set, the
    // count at 0 and the download wait timer ticking.
    page->run.downloadDone = 1;
    page->run.waitSeconds = 0;
    page->StartTimer(kDownloadWaitTimer, kWaitTickMs);

    Control(sim::Control::Unplug, {0});
    ASSERT_TRUE(RunUntil([&] { return page->deviceHandle == 0; }, 100));
    // Five seconds with the controller absent: the probes fail and log it, and no step is posted
    // while it is gone.
    backend.RunFor(5000);
    EXPECT_TRUE(Logged("[TervexUpdate] Scan device Fail!\r\n"));
    EXPECT_EQ(page->Received(WM_UPDATE_STEP), 0);
    Control(sim::Control::Plug, {0});
    ASSERT_TRUE(RunUntil([&] { return page->Received(WM_UPDATE_STEP) > 0; }, 3000));

    EXPECT_NE(page->deviceHandle, 0u);
    // Coming back stops the wait timer, so exactly one step is posted. The wait bar stays at the
    // count reached when the timer stopped.
    EXPECT_FALSE(page->TimerRunning(kDownloadWaitTimer));
    EXPECT_EQ(page->Received(WM_UPDATE_STEP), 1);
    EXPECT_EQ(page->Control(kWaitProgress)->position, page->run.waitSeconds);
}

struct WaitCase {
    uint32_t timer;
    bool autoRetry;
    const char* text;
};

class WaitTest : public PageTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, CountsToSixtyAndTimesOutOnTheNextTick) {
    const WaitCase& c = GetParam();
    bus.AddController({});
    WriteSettings(std::string("AutoRun=0\r\nAutoRetry=") + (c.autoRetry ? "1" : "0") + "\r\n");
    Start();
    const std::string logBefore = page->run.resultLog;
    page->run.waitSeconds = 0;
    const uint64_t startedAt = backend.VirtualClock().NowMs();
    page->StartTimer(c.timer, kWaitTickMs);

    // Each tick counts one second. After 60 s of virtual time the count, the wait bar and the
    // status text read 60, and the timer still runs with no failure yet.
    backend.RunFor(60 * 1000);
    EXPECT_EQ(page->run.waitSeconds, 60);
    EXPECT_EQ(page->Control(kWaitProgress)->position, 60);
    EXPECT_EQ(Text(kStatusText), "Wait device response: 60 secs");
    EXPECT_TRUE(page->TimerRunning(c.timer));
    EXPECT_EQ(page->Received(WM_UPDATE_FAILED), 0);
    EXPECT_TRUE(Prompts().empty());

    // The 61st second is the timeout: the timer stops, one failure is received, and the message is
    // appended to the run log with the prefix and a CRLF.
    backend.RunFor(1000);
    EXPECT_FALSE(page->TimerRunning(c.timer));
    EXPECT_EQ(page->Received(WM_UPDATE_FAILED), 1);
    EXPECT_EQ(page->run.resultLog, logBefore + "[TervexUpdate] " + c.text + "\r\n");
    if (c.autoRetry) {
        EXPECT_TRUE(Prompts().empty());
    } else {
        ASSERT_EQ(Prompts().size(), 1u);
        EXPECT_EQ(Prompts()[0].box.text, c.text);
        EXPECT_EQ(Prompts()[0].box.caption, "Error!");
        EXPECT_EQ(Prompts()[0].box.icon, platform::BoxIcon::Warning);
        // The box is shown at the timeout tick: 60 counting seconds plus one gives startedAt +
        // 61000 ms.
        EXPECT_EQ(Prompts()[0].atMs, startedAt + 61 * 1000);
    }
    // The cursor showed during the ticks and is back.
    EXPECT_FALSE(backend.WaitCursorChanges().empty());
    EXPECT_FALSE(platform::WaitCursorShown());

    backend.RunFor(5000);
    EXPECT_EQ(page->Received(WM_UPDATE_FAILED), 1);
}

// Erase and download waits end with different texts. The AutoRetry case reuses the download text,
// because the setting changes only whether a box appears.
const WaitCase kWaitCases[] = {
    {kEraseWaitTimer, false, "Wait Erase PnP timeout!\r\nPlease try again."},
    {kDownloadWaitTimer, false, "Wait Download PnP timeout!\r\nPlease try again."},
    {kDownloadWaitTimer, true, "Wait Download PnP timeout!\r\nPlease try again."},
};
INSTANTIATE_TEST_SUITE_P(Page, WaitTest, ::testing::ValuesIn(kWaitCases), [](const auto& info) {
    return std::string(info.param.timer == kEraseWaitTimer ? "Erase" : "Download") +
           (info.param.autoRetry ? "AutoRetry" : "");
});

}  // namespace
}  // namespace pagetest
