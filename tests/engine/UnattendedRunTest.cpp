// Runs nobody watches: a controller plugged in after the start, the ends that would wait
// for a person (off screen they end the tool), result files that never keep an earlier
// Pass, and what the page shows while the download runs.
#include <fstream>
#include <tuple>

#include "EngineFixture.h"

namespace enginetest {
namespace {

using UnattendedRunTest = EngineTest;

constexpr const char* kPassSummary = "Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Pass\r\n";
constexpr const char* kFailSummary = "Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Fail\r\n";
constexpr uint64_t kPatienceMs = 5 * 60 * 1000;  // far beyond every wait of the tool

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class LateControllerTest : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LateControllerTest, AControllerPluggedInAfterTheStartIsUpdatedOnlyWithAutoRun) {
    const bool autoRun = GetParam();
    bus.AddController(OlderR3503());
    Control(sim::Control::Unplug, {0});
    PlacePresetImage();
    if (!autoRun) WriteSettings("AutoRun=0\r\nCheckModel=0\r\n");
    const std::string earlier = "earlier run";
    std::ofstream(folder + "/FW_UpdateResult.txt") << earlier;
    Start();
    backend.At(2000, [&] { Control(sim::Control::Plug, {0}); });

    if (autoRun) {
        EXPECT_EQ(RunToQuit(), 1);
        EXPECT_EQ(Status("version"), "03_T1");
        EXPECT_TRUE(ResultFile().starts_with(kPassSummary));
    } else {
        EXPECT_EQ(RunToQuit(kPatienceMs), -1);
        EXPECT_NE(page->deviceHandle, 0u);
        EXPECT_FALSE(Logged("[TervexUpdate] Load Image.\r\n"));
        EXPECT_EQ(ResultFile(), earlier);  // without the automatic start nothing is written
    }
}

INSTANTIATE_TEST_SUITE_P(UnattendedRun, LateControllerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AutoRun" : "NoAutoRun"; });

TEST_F(UnattendedRunTest, AControllerBackAfterAFinishedUpdateIsNotUpdatedAgain) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("AutoExit=0\r\n");
    Start();
    ASSERT_TRUE(backend.RunUntil([&] { return Prompted("Firmware Update Finish!"); }, kRunLimitMs));

    Control(sim::Control::Unplug, {0});
    backend.RunFor(5000);
    Control(sim::Control::Plug, {0});
    backend.RunFor(10000);
    EXPECT_NE(page->deviceHandle, 0u);
    EXPECT_EQ(Count(page->run.resultLog, "[TervexUpdate] Load Image.\r\n"), 1);
}

// An end at which the page would stay open for a person.
enum class Arrange { Nothing, ChecksumFails, FirmwareResetFails, LoaderResetFails };
struct RestCase {
    const char* name;
    const char* settings;
    Arrange arrange;
    int exitCode;  // off screen
    const char* summary;
    const char* logEnd;
};

const RestCase kRestCases[] = {
    {"FinishedWithAutoExitOff", "AutoExit=0\r\n", Arrange::Nothing, 1, kPassSummary, "TervexAutoUpdate Result: PASS!"},
    {"FailedWithAutoExitOff", "AutoExit=0\r\n", Arrange::ChecksumFails, 0, kFailSummary,
     "TervexAutoUpdate Result: FAIL!"},
    {"LoopTestStoppedByAFailedFirmwareReset", "LoopTest=1\r\nRetryCnt=1\r\n", Arrange::FirmwareResetFails, 0,
     kFailSummary,
     "[TervexUpdate] Reset DevFirmware Fail! The update stops here; nobody can go on without a display.\r\n"
     "TervexAutoUpdate Result: FAIL!"},
    {"FailedResetOfAControllerInItsBootLoader", "AutoRun=0\r\n", Arrange::LoaderResetFails, 0, kFailSummary,
     "[TervexUpdate] MCU Reset Fail!\r\n"
     "[TervexUpdate] MCU Reset Fail! The update stops here; nobody can go on without a display.\r\n"
     "TervexAutoUpdate Result: FAIL!"},
};

void PrintTo(const RestCase& c, std::ostream* out) { *out << c.name; }

class RestTest : public EngineTest, public ::testing::WithParamInterface<std::tuple<RestCase, bool>> {};

TEST_P(RestTest, StaysOpenOnScreenAndEndsTheToolOffScreen) {
    const auto& [c, someoneAnswers] = GetParam();
    backend.SetSomeoneCanAnswer(someoneAnswers);
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings(c.settings);
    Start();
    backend.Drain();
    switch (c.arrange) {
        case Arrange::Nothing: break;
        case Arrange::ChecksumFails: Fault("DevIAPCheckCRC", -1); break;
        case Arrange::FirmwareResetFails: Fault("DevResetFirmware", -1); break;
        case Arrange::LoaderResetFails:
            // As a Go! finds a download whose controller came back in its boot loader.
            page->run.imageLoaded = page->run.eraseDone = page->run.downloadDone = 1;
            page->controllerKind = 3;
            Fault("DevMCUReset");
            page->PostToPage(WM_UPDATE_STEP);
            break;
    }

    if (someoneAnswers) {
        EXPECT_EQ(RunToQuit(kPatienceMs), -1);  // the page waits for the person
        return;
    }
    EXPECT_EQ(RunToQuit(kPatienceMs), c.exitCode);
    EXPECT_TRUE(ResultFile().starts_with(c.summary)) << ResultFile();
    EXPECT_TRUE(ResultFile().ends_with(c.logEnd)) << ResultFile();
    EXPECT_TRUE(Prompts().empty());
}

INSTANTIATE_TEST_SUITE_P(UnattendedRun, RestTest,
                         ::testing::Combine(::testing::ValuesIn(kRestCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "OnScreen" : "OffScreen");
                         });

TEST_F(UnattendedRunTest, ResultFileNeverKeepsAnEarlierPass) {
    // The automatic start replaces it at once, before a controller is there; only this
    // run's verified target writes Pass.
    bus.AddController(OlderR3503());
    Control(sim::Control::Unplug, {0});
    PlacePresetImage();
    WriteSettings("AutoExit=0\r\n");
    std::ofstream(folder + "/FW_UpdateResult.txt") << kPassSummary << "TervexAutoUpdate Result: PASS!";
    Start();
    EXPECT_EQ(page->deviceHandle, 0u);
    EXPECT_EQ(ResultFile(), std::string(kFailSummary) + "[TervexUpdate] Not yet updated.\r\n");
    backend.At(2000, [&] { Control(sim::Control::Plug, {0}); });
    ASSERT_TRUE(backend.RunUntil([&] { return page->run.imageLoaded == 1; }, kRunLimitMs));
    EXPECT_TRUE(ResultFile().starts_with(kFailSummary));
    EXPECT_EQ(page->ClosingExitCode(), 0);

    ASSERT_TRUE(backend.RunUntil([&] { return Prompted("Firmware Update Finish!"); }, kRunLimitMs));
    EXPECT_TRUE(ResultFile().starts_with(kPassSummary));
    EXPECT_EQ(page->ClosingExitCode(), 1);  // closing the window now ends with 1
}

TEST_F(UnattendedRunTest, OffScreenABadDirectoryRecordIsToldAndTheRunGoesOn) {
    // "Verify Block Fail!" shows even with AutoRetry on; off screen it is answered at once.
    backend.SetSomeoneCanAnswer(false);
    PlaceDirectoryTarget();
    Start();
    ASSERT_TRUE(backend.RunUntil([&] { return page->run.imageLoaded == 1; }, kRunLimitMs));
    page->run.loadedImage->directory.mainRecords[0].checkByte ^= 0xFF;

    EXPECT_EQ(RunToQuit(), 1);  // the retry reads the image again
    EXPECT_NE(debug.find("Message box \"Error!\": Verify Block Fail!\r\n"
                         "Message box \"Error!\" answered OK at once: no display to answer it\r\n"),
              std::string::npos);
    EXPECT_TRUE(Logged("[TervexUpdate] Download Image Fail\r\n"));
}

TEST_F(UnattendedRunTest, DuringTheDownloadThePageShowsTheDownloadAndAfterItsEndAFullBar) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    Start();
    // Checked right after the download step, before any timer could repaint.
    ASSERT_TRUE(backend.RunUntil([&] { return page->run.downloadDone == 1; }, kRunLimitMs));

    const auto* banner = backend.LastPresented(*page, kBanner);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->calls.back().text, "Downloading...");
    EXPECT_EQ(page->Control(kWaitProgress)->position, 0);
    const platform::ControlState* bar = page->Control(kDownloadProgress);
    EXPECT_EQ(bar->rangeHigh, 512);  // the preset image's main records; its sections are empty
    EXPECT_EQ(bar->position, 512);
    EXPECT_EQ(page->ControlText(kDownloadPercentText), " 100 %");
}

}  // namespace
}  // namespace enginetest
