// The result file's summary line and how it is written.
#include "EngineFixture.h"
#include "update/engine/ResultFile.h"

namespace enginetest {
namespace {

using ResultFileTest = EngineTest;

// Pass appears only when the target in the settings matches the controller and AutoRun is on. The
// first case matches the CRC 0x85a0 and passes. The second case has the same match, but AutoRun=0
// turns it into Fail. The third case asks for version 03_t2 against the controller's 03_T1 and
// fails. Its summary names the target version, upper-cased to 03_T2, not the reported one.
TEST_F(ResultFileTest, SummarySaysPassOnlyUnattendedWithTheTargetReported) {
    struct Case { const char* settings; const char* summary; };
    const Case cases[] = {
        {"TargetCRC1=0x85a0\r\n", "Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Pass\r\n"},
        {"TargetCRC1=0x85a0\r\nAutoRun=0\r\n", "Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Fail\r\n"},
        {"TargetVersion1=03_t2\r\n", "Model: R3503-66, FW Version: 03_T2, CRC: 0X85A0 Fail\r\n"},
    };
    sim::ControllerSpec spec = OlderR3503();
    spec.version = "03_T1";
    spec.crc = 0x85A0;
    bus.AddController(spec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Each case adds the same two settings, so only the listed keys differ between cases.
        WriteSettings(std::string(c.settings) + "AutoExit=0\r\nCheckModel=0\r\n");
        // Each case gets a fresh page, created after its settings are written. It is released at
        // the end of each pass, so no case sees the page of the one before.
        page = std::make_unique<CUpdatePage>();
        sheet.AddPage(page.get());
        page->Create();
        // A fixed log makes the expected file exactly the summary line followed by "log".
        page->run.resultLog = "log";
        engine::WriteResultFile(page->Steps());
        EXPECT_EQ(ResultFile(), c.summary + std::string("log"));
        page.reset();
    }
}

// A folder takes the result file's name, so the write cannot succeed. The run must still exit with
// 1, leave the folder as it was, and leave no ".tmp" entry behind in the folder.
TEST_F(ResultFileTest, AFileThatCannotBeWrittenLeavesTheOldOneAndTheRunGoesOn) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    std::ofstream(folder + "/FW_UpdateResult.txt") << "earlier run";
    // The result file's name is taken by a folder: nothing can replace it.
    std::filesystem::remove(folder + "/FW_UpdateResult.txt");
    std::filesystem::create_directory(folder + "/FW_UpdateResult.txt");
    Start();

    EXPECT_EQ(RunToQuit(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/FW_UpdateResult.txt"));
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// With false as the outcome, the summary ends in Fail. It uses the target's fields as given and is
// followed by the log verbatim.
TEST(ResultFileTextTest, SummaryThenTheLog) {
    TargetEntry target;
    target.targetModel = "M";
    target.targetVersion = "V";
    target.targetCRC = "C";
    EXPECT_EQ(engine::ResultFileText(target, false, "a\r\nTervexAutoUpdate Result: FAIL!"),
              "Model: M, FW Version: V, CRC: C Fail\r\na\r\nTervexAutoUpdate Result: FAIL!");
}

}  // namespace
}  // namespace enginetest
