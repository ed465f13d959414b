// Every family brought to the image `tervex-image build` writes for it, unattended: the
// identity the controller then reports, its report and access modes, and no box on the
// way. And every family already on its target: what the tool then does to it.
#include <cstdio>

#include "EngineFixture.h"

namespace enginetest {
namespace {

struct FamilyUpdate {
    int family;
    const char* sample;  // under samples/ beside the programs
    const char* model;   // what the sample's identity block names
    uint16_t crc;        // what the controller reports after the download
    const char* type;
    const char* kind;
    const char* reportMode;
    const char* settings;
};

class FamilyUpdateTest : public EngineTest, public ::testing::WithParamInterface<FamilyUpdate> {};

TEST_P(FamilyUpdateTest, ControllerRunsTheImageAndNoBoxShows) {
    const FamilyUpdate& c = GetParam();
    char crc[8], logged[8];  // as the settings and the controller write it; as the log writes it
    std::snprintf(crc, sizeof crc, "0x%04X", c.crc);
    std::snprintf(logged, sizeof logged, "0X%04X", c.crc);
    sim::ControllerSpec spec;
    spec.family = c.family;
    bus.AddController(spec);
    PlaceImage(std::string("samples/") + c.sample, c.sample);
    WriteSettings(std::string("TargetFirmware1=") + c.sample + "\r\nTargetModel1=" + c.model +
                  "\r\nTargetVersion1=01_A0\r\nTargetCRC1=" + crc + "\r\n" + c.settings);
    Start();

    EXPECT_EQ(RunToQuit(), 1) << page->run.resultLog;
    EXPECT_TRUE(page->run.resultLog.ends_with(std::string("Check Model / Version / CRC\r\nModel: ") + c.model +
                                          " Pass\r\nFW Version: 01_A0 Pass\r\nCRC: " + logged +
                                          " Pass\r\n[TervexUpdate] FW Update Finish\r\nTervexAutoUpdate Result: PASS!"))
        << page->run.resultLog;
    EXPECT_FALSE(Logged("Wait Retry")) << "the first attempt succeeds";
    for (const auto& prompt : Prompts()) ADD_FAILURE() << "box under AutoRun: " << prompt.box.text;
    EXPECT_EQ(Status("model"), c.model);
    EXPECT_EQ(Status("version"), "01_A0");
    EXPECT_EQ(Status("crc"), crc);
    EXPECT_EQ(Status("type"), c.type);
    EXPECT_EQ(Status("kind"), c.kind);
    EXPECT_EQ(Status("verified"), "yes");
    EXPECT_EQ(Status("reportmode"), c.reportMode);
    EXPECT_EQ(Status("accessmode"), "0x0000");
}

// The CRCs are those `tervex-image build` prints for the samples; 3510 to 6220 add the
// sum of extension section 1 to the firmware checksum.
INSTANTIATE_TEST_SUITE_P(
    Families, FamilyUpdateTest,
    ::testing::Values(
        FamilyUpdate{3100, "sample-3100.tvxp", "ZOVA3100", 0x75DD, "ZOVA3100 Series", "4", "4", ""},
        FamilyUpdate{3400, "sample-3400.34p", "LYRAN3400", 0x7EA8, "ZOVA3400 Series", "5", "4", ""},
        FamilyUpdate{3500, "sample-3500.35p", "P3500-01", 0x7583, "ZOVA3500 Series", "6", "6", ""},
        FamilyUpdate{6200, "sample-6200.62p", "P6200-01", 0x7583, "ZOVA6200 Series", "8", "6", ""},
        // Without the chip calibration nothing else opens the access mode for the report mode.
        FamilyUpdate{3510, "sample-3510.351p", "P3510-01", 0x60AF, "ZOVA3510 Series", "10", "6", "Run8840HWCal=0\r\n"},
        FamilyUpdate{6210, "sample-6210.621p", "P6210-01", 0x61B6, "ZOVA6210 Series", "11", "6", ""},
        FamilyUpdate{3520, "sample-3520.352p", "P3520-01", 0x60B1, "ZOVA3520 Series", "12", "6", "Run8840HWCal=0\r\n"},
        FamilyUpdate{6220, "sample-6220.622p", "P6220-01", 0x610E, "ZOVA6220 Series", "13", "6", ""}),
    [](const auto& info) { return std::to_string(info.param.family); });

struct InPlace {
    int family;
    const char* model;
    bool dacReset;  // the families with companion chips have no DAC to reset
};

class AlreadyOnTargetTest : public EngineTest, public ::testing::WithParamInterface<InPlace> {};

TEST_P(AlreadyOnTargetTest, PassWithoutAnUpdateAndTheDacResetByFamily) {
    const InPlace& c = GetParam();
    sim::ControllerSpec spec;
    spec.family = c.family;
    spec.model = c.model;
    spec.version = "01_A0";
    spec.crc = 0x1234;
    bus.AddController(spec);
    WriteSettings(std::string("TargetModel1=") + c.model + "\r\nTargetVersion1=01_A0\r\nTargetCRC1=0x1234\r\n");
    Start();

    EXPECT_EQ(RunToQuit(), 1);
    EXPECT_EQ(page->run.resultLog,
              std::string(c.dacReset ? "[TervexUpdate] Reset DAC OK!\r\n" : "") + "Model: " + c.model +
                  ", Version: 01_A0, CRC: 0X1234 already download!\r\nTervexAutoUpdate Result: PASS!");
    EXPECT_EQ(Status("dac"), c.dacReset ? "calibrated" : "not calibrated");
    EXPECT_EQ(Status("records"), "0");
    EXPECT_TRUE(Prompts().empty());
}

INSTANTIATE_TEST_SUITE_P(Families, AlreadyOnTargetTest,
                         ::testing::Values(InPlace{3100, "ZOVA3100", true}, InPlace{3400, "LYRAN3400", true},
                                           InPlace{3500, "R3503-66", true}, InPlace{6200, "P6200-0A1B", true},
                                           InPlace{3510, "P3510-0A1B", false}, InPlace{6210, "P6210-0A1B", false},
                                           InPlace{3520, "P3520-0A1B", false}, InPlace{6220, "P6220-0A1B", false}),
                         [](const auto& info) { return std::to_string(info.param.family); });

}  // namespace
}  // namespace enginetest
