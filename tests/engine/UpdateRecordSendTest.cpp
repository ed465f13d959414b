// The update record as the controller receives it during an update: once as the erase
// begins, with the time and the status "under way", once at the end, with the codes the
// controller reports afterwards and the outcome.
#include "EngineFixture.h"
#include "ImageTool.h"

namespace enginetest {
namespace {

using UpdateRecordSendTest = EngineTest;

TEST_F(UpdateRecordSendTest, SentAtTheEraseAndAgainWithTheNewCodesAtTheEnd) {
    sim::ControllerSpec spec;
    spec.family = 3500;
    spec.model = "P3500-0A1B";
    spec.version = "12AB-OLD";
    bus.AddController(spec);
    ASSERT_TRUE(BuildImage(folder + "/new.35p", "--family 3500 --model P3500-0A1C --version 12AC-NEW --checksum 0x1234"));
    WriteSettings("TargetFirmware1=new.35p\r\nTargetModel1=P3500-0A1C\r\n"
                  "TargetVersion1=12AC-NEW\r\nTargetCRC1=0x1234\r\n");
    Start();
    ASSERT_EQ(RunToQuit(), 1) << page->run.resultLog;
    ASSERT_EQ(Status("updaterecords"), "2");

    struct Field {
        const char* key;
        const char* atErase;
        const char* atEnd;
    };
    // Each record is built anew from what the controller reports when it is sent.
    const Field fields[] = {
        {"tag", "0x2295", "0x2295"},
        {"date", "2026-3-14", "2026-3-14"},
        {"status", "under way", "succeeded"},
        {"erase time", "09:05:07", "not set"},
        {"end time", "not set", "09:05:07"},
        {"model before", "0x0A1B", "0x0A1C"},
        {"version before", "0x12AB", "0x12AC"},
        {"suffix before", "-OLD", "-NEW"},
        {"model after", "0x0000", "0x0A1C"},
        {"version after", "0x0000", "0x12AC"},
        {"suffix after", "", "-NEW"},
        {"after filled", "0x0000", "0xFFFF"},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(Status(f.key, sim::Control::UpdateRecord, {0, 0}), f.atErase) << f.key;
        EXPECT_EQ(Status(f.key, sim::Control::UpdateRecord, {0, 1}), f.atEnd) << f.key;
    }
}

}  // namespace
}  // namespace enginetest
