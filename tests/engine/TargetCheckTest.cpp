// The comparison with the target after the update: a controller that comes back with
// another model, or another CRC, than the target ends the tool with 0 and a Fail, even
// though its download verified.
#include "EngineFixture.h"
#include "ImageTool.h"

namespace enginetest {
namespace {

struct Mismatch {
    const char* name;
    const char* image;     // tervex-image build options; empty: the preset image
    const char* settings;
    const char* reported;  // the controller's identity afterwards: model, version, crc
};

class TargetMismatchTest : public EngineTest, public ::testing::WithParamInterface<Mismatch> {};

TEST_P(TargetMismatchTest, EndsWithZeroAndAFailSummary) {
    const Mismatch& c = GetParam();
    bus.AddController(OlderR3503());
    if (*c.image)
        ASSERT_TRUE(BuildImage(folder + "/" + kPresetImage, c.image));
    else
        PlacePresetImage();
    WriteSettings(c.settings);
    Start();

    EXPECT_EQ(RunToQuit(), 0);
    EXPECT_EQ(Status("model") + " " + Status("version") + " " + Status("crc"), c.reported);
    EXPECT_EQ(Status("verified"), "yes") << "the download itself verified";
    const std::string message = "Model: R3503-66, Version: 03_T1 is different with Target Firmware!";
    EXPECT_TRUE(page->run.resultLog.ends_with(message + "\r\nTervexAutoUpdate Result: FAIL!")) << page->run.resultLog;
    EXPECT_FALSE(Logged("Check Model / Version / CRC"));
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].box.text, message);
    const std::string file = ResultFile();
    EXPECT_TRUE(file.substr(0, file.find("\r\n")).ends_with(" Fail")) << file;
}

INSTANTIATE_TEST_SUITE_P(
    TargetCheck, TargetMismatchTest,
    ::testing::Values(
        Mismatch{"OtherModel",
                 "--family 3500 --model R3503-67 --version 03_T1 --header-model 3503 --header-version 03T1 "
                 "--records 512 --checksum 0x85A0",
                 "", "R3503-67 03_T1 0x85A0"},
        Mismatch{"OtherCrc", "", "TargetCRC1=0x85A1\r\n", "R3503-66 03_T1 0x85A0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace enginetest
