// Erase and download details: a bad record that stops only its section, the forced
// re-detection through the device console, and the console's arguments.
#include <sys/stat.h>

#include "EngineFixture.h"
#include "update/engine/DeviceConsole.h"

namespace enginetest {
namespace {

using DownloadTest = EngineTest;

// Flushes pending callbacks first, so the run state read here is current. The step ends on the
// done flag or on the failure line in the log.
bool DownloadStepEnded(CUpdatePage& page) {
    ctlbridge::WaitForCallbacks();
    return page.run.downloadDone ||
           page.run.resultLog.find("[TervexUpdate] Download Image Fail\r\n") != std::string::npos;
}

// Flips the check byte of the first record of section 2. Verify Block Fail and Check binary CRC
// Fail must both be logged, while sections 3 and 4 are still sent.
TEST_F(DownloadTest, BadExtensionRecordStopsItsSectionOnlyAndTheChecksumCheckDecides) {
    sim::ControllerSpec spec;
    spec.family = 6210;
    bus.AddController(spec);
    PlaceImage("samples/sample-6210.621p", "chips.621p");  // sections of 4, 2, 1 and 1 records
    WriteSettings("TargetFirmware1=chips.621p\r\nRetryCnt=0\r\n");
    Start();
    // Waits until the image is loaded, so loadedImage exists before it is altered.
    ASSERT_TRUE(backend.RunUntil([&] { return page->run.imageLoaded == 1; }, kRunLimitMs));
    page->run.loadedImage->block.section2[0].checkByte ^= 0xFF;

    ASSERT_TRUE(backend.RunUntil([&] { return DownloadStepEnded(*page); }, kRunLimitMs));
    const std::string& log = page->run.resultLog;
    EXPECT_NE(log.find("[TervexUpdate] Verify Block Fail!\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[TervexUpdate] Check binary CRC Fail!\r\n"), std::string::npos) << "section 2 is missing";
    // Sections 3 and 4 were still sent: the bar shows the last record of section 4.
    EXPECT_EQ(page->Control(kDownloadProgress)->rangeHigh, 1);
    EXPECT_EQ(page->Control(kDownloadProgress)->position, 1);
    EXPECT_TRUE(Prompts().empty());  // AutoRetry silences the box
}

// With DisableWaitPnP=1 and no console program in the folder, the download step ends with no
// handle and the load button disabled. The device poll timer keeps running, and the run quits with
// 1.
TEST_F(DownloadTest, WithoutADeviceConsoleTheForcedReDetectionEndsEarly) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("DisableWaitPnP=1\r\n");
    Start();

    ASSERT_TRUE(backend.RunUntil([&] { return DownloadStepEnded(*page); }, kRunLimitMs));
    EXPECT_TRUE(page->run.downloadDone);
    EXPECT_EQ(page->deviceHandle, 0u);
    EXPECT_FALSE(page->Control(kLoadImageButton)->enabled);
    EXPECT_TRUE(page->TimerRunning(kDevicePollTimer));
    EXPECT_EQ(RunToQuit(), 1);
}

// A script written as devcon.exe in the folder appends one "count:arguments" line per call. The
// remove call must arrive as 2 arguments, the quotes removed by argument splitting; the rescan
// call follows with 1.
TEST_F(DownloadTest, DeviceConsoleRemovesAndRescansTheController) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("DisableWaitPnP=1\r\n");
    const std::string calls = folder + "/console-calls";
    const std::string console = folder + "/devcon.exe";
    std::ofstream(console) << "#!/bin/sh\necho \"$#:$*\" >> '" << calls << "'\n";
    chmod(console.c_str(), 0755);
    Start();

    EXPECT_EQ(RunToQuit(), 1);
    std::ifstream file(calls);
    std::string remove, rescan;
    std::getline(file, remove);
    std::getline(file, rescan);
    EXPECT_EQ(remove, "2:remove *VID_3A7D*");
    EXPECT_EQ(rescan, "1:rescan");
    EXPECT_TRUE(Prompts().empty());
}

TEST(DeviceConsoleArgumentsTest, IdentifierFromTheDevicePath) {
    using engine::DeviceConsoleRemoveArguments;
    // The identifier is the text after "hid#" up to the first '&', or the whole rest if there is
    // none, upper-cased and wrapped in quotes. A path without "hid#" gives an empty string.
    EXPECT_EQ(DeviceConsoleRemoveArguments("\\\\?\\hid#vid_3a7d&pid_0e02&col02#1&2#{x}"), "remove \"*VID_3A7D*\" ");
    EXPECT_EQ(DeviceConsoleRemoveArguments("\\\\?\\usb#vid_3a7d&pid_0e02"), "");
    EXPECT_EQ(DeviceConsoleRemoveArguments("hid#vid_1;rm -rf $(x)"), "remove \"*VID_1;RM -RF $(X)*\" ");
}

TEST_F(DownloadTest, DevicePathCannotReachAShell) {
    const std::string console = folder + "/devcon.exe";
    const std::string calls = folder + "/console-calls";
    std::ofstream(console) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\" >> '" << calls << "'; done\n";
    chmod(console.c_str(), 0755);
    // Path text with ';' and '&' is passed on. The script prints each argument in brackets: the
    // first is [remove] and the rest arrives as an argument. No "owned" file may appear.
    engine::RunDeviceConsole(console, engine::DeviceConsoleRemoveArguments("hid#x;touch " + folder + "/owned&"));

    std::ifstream file(calls);
    std::string first, second;
    std::getline(file, first);
    std::getline(file, second);
    EXPECT_EQ(first, "[remove]");
    EXPECT_EQ(second.front(), '[');
    EXPECT_FALSE(std::filesystem::exists(folder + "/owned"));
}

}  // namespace
}  // namespace enginetest
