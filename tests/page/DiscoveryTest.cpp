// Controller discovery: which collection is taken, what each kind of controller shows,
// how failures leave the page, and the link display.
#include <cctype>
#include <cstring>

#include "PageFixture.h"

namespace pagetest {
namespace {

using DiscoveryTest = PageTest;

// Collections offered to the enumeration callback, straight.
TEST(AcceptCollection, TakesTheSecondOrThirdCollectionOnly) {
    struct Case {
        std::string path;
        bool accepted;
    };
    // Only the second and third collections of the controller's id are taken, in either letter
    // case. Its first collection and another vendor's device are refused.
    const Case cases[] = {
        {"\\\\?\\hid#vid_3a7d&pid_0e01&col02#7&1b2c&0&0001#{4d1e55b2}", true},
        {"\\\\?\\HID#VID_3A7D&PID_0E01&COL03#7&1B2C&0&0002#{4D1E55B2}", true},
        {"\\\\?\\hid#vid_3a7d&pid_0e01&col01#7&1b2c&0&0000#{4d1e55b2}", false},
        {"\\\\?\\hid#vid_046d&pid_c31c&mi_00#7&2a3b&0&0000#{4d1e55b2}", false},
        // Longer than the record's path: refused rather than cut or overrun.
        {"\\\\?\\hid#vid_3a7d&pid_0e01&col02#" + std::string(600, 'x'), false},
    };
    // The callbacks are static and take the page as their context, so a bare page with no
    // controller is enough to drive them.
    platform::headless::CHeadlessBackend backend;
    CUpdatePage page;
    for (const Case& c : cases) {
        // The record is zeroed and value3 set to 7 before each call, so a refusal can be seen to
        // leave it untouched.
        std::memset(&page.deviceRecord, 0, sizeof page.deviceRecord);
        page.deviceRecord.value3 = 7;
        // On acceptance the extended callback returns 1, copies the path and takes value3 from its
        // third number, here 3. A refusal returns 0 and writes nothing.
        EXPECT_EQ(CUpdatePage::AcceptCollectionEx(&page, c.path.c_str(), nullptr, 1, 2, 3, 4), c.accepted ? 1 : 0);
        EXPECT_EQ(std::string(page.deviceRecord.devicePath), c.accepted ? c.path : "") << c.path;
        EXPECT_EQ(page.deviceRecord.value3, c.accepted ? 3 : 7);

        // The plain callback keeps the 16-bit values as they were.
        std::memset(&page.deviceRecord, 0, sizeof page.deviceRecord);
        page.deviceRecord.value3 = 7;
        // Called with 1 and 2, the plain callback sets value1 to 1 when it accepts and leaves
        // value3 at 7 in every case.
        EXPECT_EQ(CUpdatePage::AcceptCollection(&page, c.path.c_str(), nullptr, 1, 2), c.accepted ? 1 : 0);
        EXPECT_EQ(page.deviceRecord.value1, c.accepted ? 1u : 0u);
        EXPECT_EQ(page.deviceRecord.value3, 7);
    }
}

TEST(ModeReport, SetsTheKindFromItsModeByte) {
    platform::headless::CHeadlessBackend backend;
    CUpdatePage page;
    // This is the expected kind for each mode byte from 0 to 8. For example, mode 4 gives
    // kinds[4], which is 5, and mode 0 gives -1.
    const int kinds[] = {-1, 2, 4, 1, 5, 3, 6, 3, 6};
    // Bytes 2 and 3 hold 0x36 and 0x7C, which the handler accepts. Byte 4 carries the mode.
    uint8_t report[device::kReportSize] = {0, 0, 0x36, 0x7C};
    for (uint8_t mode = 0; mode < 9; ++mode) {
        page.controllerKind = 99;
        report[4] = mode;
        CUpdatePage::OnModeReport(&page, nullptr, report);
        EXPECT_EQ(page.controllerKind, kinds[mode]) << int(mode);
    }
    // A mode of 9, past the table, and a report whose byte 3 is 0x7D both leave the preset 99 in
    // place.
    page.controllerKind = 99;
    report[4] = 9;
    CUpdatePage::OnModeReport(&page, nullptr, report);
    report[4] = 2;
    report[3] = 0x7D;
    CUpdatePage::OnModeReport(&page, nullptr, report);
    EXPECT_EQ(page.controllerKind, 99);
}

TEST_F(DiscoveryTest, ModeReportArrivesFromTheLibrary) {
    bus.AddController({});
    Start();
    page->controllerKind = image::kUnknownKind;
    // After a firmware reset through the library and WaitForCallbacks the kind is 6 again. So the
    // mode report reaches the page through the library's callbacks.
    device::DevResetFirmware(page->deviceHandle);
    ctlbridge::WaitForCallbacks();
    EXPECT_EQ(page->controllerKind, 6);
}

struct IdentityCase {
    const char* name;
    sim::ControllerSpec controller;
    int kind;
    const char* model;
    const char* type;
    const char* crc;
    const char* interfaceName;
};

// Builds a controller of the given family, in loader mode or not, with CRC 0x7C31 and interface
// code 1 unless these are given.
sim::ControllerSpec Spec(int family, bool bootLoader, uint16_t crc = 0x7C31, uint8_t interfaceCode = 1) {
    sim::ControllerSpec spec;
    spec.family = family;
    spec.bootLoader = bootLoader;
    spec.crc = crc;
    spec.interfaceCode = interfaceCode;
    return spec;
}

sim::ControllerSpec Variant31FC() {
    sim::ControllerSpec spec = Spec(3100, true);
    spec.variant31FC = true;
    return spec;
}

sim::ControllerSpec UnknownKind() {
    sim::ControllerSpec spec;
    spec.unknownKind = true;
    spec.model = "p3500-0042";
    return spec;
}

class IdentityTest : public PageTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityTest, ShowsWhatTheControllerIs) {
    const IdentityCase& c = GetParam();
    bus.AddController(c.controller);
    WriteSettings("AutoRun=0\r\nCheckModel=0\r\n");
    // CheckModel=0 keeps the target entry check from rejecting these models, so only discovery is
    // under test.
    Start();

    ASSERT_NE(page->deviceHandle, 0u);
    EXPECT_EQ(page->controllerKind, c.kind);
    EXPECT_EQ(Text(kModelText), c.model);
    EXPECT_EQ(Text(kTypeText), c.type);
    EXPECT_EQ(Text(kCrcText), c.crc);
    EXPECT_EQ(Text(kInterfaceText), c.interfaceName);
    EXPECT_EQ(Text(kFwUpdateText), " Enable ");
    EXPECT_EQ(Text(kLoaderMajorText), " 1 ");
    // closeAfterReset is set only for kind 9, which among these cases is the 31FC loader.
    EXPECT_EQ(page->closeAfterReset, c.kind == 9 ? 1 : 0);
}

// The CRC shows as 0x and four upper-case hex digits, and interface codes 1, 3 and 4 show as USB,
// I2C and Combo. Loader cases show no CRC or interface.
const IdentityCase kIdentityCases[] = {
    {"Family3500", Spec(3500, false, 0x85A0), 6, "R3503-66", "ZOVA3500 SERIES", "0x85A0", "USB"},
    {"Family3400CrcFromBytes6And7", Spec(3400, false, 0x1234, 3), 5, "LYRAN3400", "ZOVA3400 SERIES", "0x1234",
     "I2C"},
    {"Family6210HasComboInterface", Spec(6210, false, 0x4321, 4), 11, "P6210-621A", "ZOVA6210 SERIES", "0x4321",
     "Combo"},
    // Loader 1.2 does not tell its model: the kind stays and the type is the loader's.
    {"Loader3500", Spec(3500, true), 3, " Unknown ", "PID3500", " Unknown ", " Unknown "},
    // Loader 1.4 tells its model, which names the chip line.
    {"Loader3510", Spec(3510, true), 14, "P3510-8840", " Unknown ", " Unknown ", " Unknown "},
    {"Loader3520", Spec(3520, true), 16, "P3520-8840", " Unknown ", " Unknown ", " Unknown "},
    {"Loader6210", Spec(6210, true), 15, "P6210-8840", " Unknown ", " Unknown ", " Unknown "},
    {"Loader6220KeepsItsKind", Spec(6220, true), 7, "P6220-8840", " Unknown ", " Unknown ", " Unknown "},
    {"Loader3100", Spec(3100, true), 2, " Unknown ", "PID3100", " Unknown ", " Unknown "},
    {"Loader31FC", Variant31FC(), 9, " Unknown ", "PID31FC", " Unknown ", " Unknown "},
    {"UnknownKindTellsItsModel", UnknownKind(), 1, "P3500-0042", " Unknown ", " Unknown ", " Unknown "},
};
INSTANTIATE_TEST_SUITE_P(Page, IdentityTest, ::testing::ValuesIn(kIdentityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscoveryTest, TakesTheLastControllerCollectionAndNoOtherDevice) {
    bus.AddOtherDevice(0x046D, 0xC31C);
    bus.AddController({});
    Start();

    // Paths are upper-cased before the search because accepted collections can come in either
    // letter case.
    std::string path = page->deviceRecord.devicePath;
    for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(path.find("VID_3A7D"), std::string::npos);
    // Both the second and third collections are accepted, and the third, the last accepted, is the
    // one kept.
    EXPECT_NE(path.find("&COL03"), std::string::npos);
    EXPECT_TRUE(Logged("[TervexUpdate] EnumerateHidDevices...OK\r\n"));
}

TEST_F(DiscoveryTest, IdPairsAreTriedOnlyWhenTheExtendedEnumerationFindsNothing) {
    const std::string offered = "[TervexUpdate] Find HID Device\n";
    bus.AddController({});
    Start();
    ASSERT_NE(page->deviceHandle, 0u);
    EXPECT_EQ(Count(offered), 3);  // the controller's three collections, offered once

    // Without the extended enumeration the first id pair, the controller's own, finds it.
    page->ForgetDevice();
    Fault("EnumerateHidDevicesEx");
    EXPECT_EQ(page->DiscoverController(), 1);
    EXPECT_NE(page->deviceHandle, 0u);
    EXPECT_EQ(Count(offered), 6);
}

// Each case is one discovery call made to fail, with the debug line it logs, the box it shows and
// what it adds to the run log.
struct FailureCase {
    const char* operation;
    bool autoRetry;
    const char* debugLine;
    const char* box;        // nullptr: none
    const char* resultLog;  // what the failure adds to the run log
};

class DiscoveryFailureTest : public PageTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DiscoveryFailureTest, LeavesNoControllerAndUnknownTexts) {
    const FailureCase& c = GetParam();
    bus.AddController({});
    WriteSettings(std::string("AutoRun=0\r\nCheckModel=0\r\nAutoRetry=") + (c.autoRetry ? "1" : "0") + "\r\n");
    // The fault is set before Start so that the discovery made during creation is the one that
    // fails.
    Fault(c.operation);
    Start();

    EXPECT_EQ(page->deviceHandle, 0u);
    EXPECT_TRUE(Logged(c.debugLine));
    for (int id : {kTypeText, kModelText, kVersionText, kCrcText, kFwUpdateText, kInterfaceText, kSupportTouchText})
        EXPECT_EQ(Text(id), " Unknown ") << id;
    EXPECT_EQ(Text(kLoaderMajorText), "-");
    EXPECT_EQ(Text(kLoaderMinorText), "-");
    EXPECT_FALSE(Enabled(kGoButton));
    // Only the two loader queries add to the run log. Of the failures, only a failing version
    // query without AutoRetry shows a box.
    EXPECT_EQ(page->run.resultLog, c.resultLog);
    if (c.box) {
        ASSERT_EQ(Prompts().size(), 1u);
        EXPECT_EQ(Prompts()[0].box.text, c.box);
        EXPECT_EQ(Prompts()[0].box.caption, "Error!");
    } else {
        EXPECT_TRUE(Prompts().empty());
    }
}

const FailureCase kFailureCases[] = {
    {"OpenHIDDevice", false, "[TervexUpdate] Flashtool : OpenHIDDevice...FAIL\r\n", nullptr, ""},
    {"DevIAPQueryVersion", false, "[TervexUpdate] DevIAPQueryVersion Fail!\r\n",
     "Query Loader Version Fail!\r\nPlease try again.", "[TervexUpdate] Query Loader Version Fail!\r\n"},
    {"DevIAPQueryVersion", true, "[TervexUpdate] DevIAPQueryVersion Fail!\r\n", nullptr,
     "[TervexUpdate] Query Loader Version Fail!\r\n"},
    {"DevIAPQuerySupport", false, "[TervexUpdate] DevIAPQuerySupport Fail!\r\n", nullptr,
     "[TervexUpdate] Query Loader status Fail!\r\nPlease try again.\r\n"},
    {"GetDevModelName", false, "[TervexUpdate] GetDevModelName Fail!\r\n", nullptr, ""},
    {"GetDevTypeName", false, "[TervexUpdate] GetDevTypeName Fail!\r\n", nullptr, ""},
    {"GetDevVersionName", false, "[TervexUpdate] GetDevVersionName Fail!\r\n", nullptr, ""},
};
INSTANTIATE_TEST_SUITE_P(Page, DiscoveryFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) {
                             return std::string(info.param.operation) + (info.param.autoRetry ? "AutoRetry" : "");
                         });

TEST_F(DiscoveryTest, LoaderAfterTheDownloadIsNotAccepted) {
    bus.AddController(Spec(3100, true));
    WriteSettings("AutoRun=0\r\nCheckModel=0\r\n");
    Start();
    ASSERT_NE(page->deviceHandle, 0u);

    page->run.downloadDone = 1;
    // With downloadDone set, finding the controller still in loader mode counts as a failure:
    // discovery returns 0, forgets the controller and says so in the status line.
    EXPECT_EQ(page->DiscoverController(), 0);
    EXPECT_EQ(page->deviceHandle, 0u);
    EXPECT_EQ(page->texts.statusLine, "Device still in Loader mode!\r\n");
    EXPECT_TRUE(Logged("[TervexUpdate] Check DownloadDone Fail!\r\n"));
    EXPECT_EQ(Text(kTypeText), " Unknown ");
}

struct TitleCase {
    const char* name;
    bool controller;
    sim::ControllerSpec spec;
    const char* caseName;
    std::string title;
    const char* status;
};

class LinkDisplayTest : public PageTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(LinkDisplayTest, TitleNamesCustomerFamilyAndLink) {
    const TitleCase& c = GetParam();
    if (c.controller) bus.AddController(c.spec);
    WriteSettings(std::string("AutoRun=0\r\nCheckModel=0\r\nCaseName=") + c.caseName + "\r\n");
    Start();

    // The title is kTitle, a dash, the CaseName and, for a controller whose family is shown, the
    // family in brackets. With no controller it ends in " - No Link" and the status reads removed.
    EXPECT_EQ(sheet.Title(), c.title);
    EXPECT_EQ(sheet.Icon(), kToolIconId);
    EXPECT_EQ(page->texts.statusLine, c.status);
}

const TitleCase kTitleCases[] = {
    {"NoController", false, {}, "", std::string(kTitle) + "- - No Link", "Device removed.\r\n"},
    {"CustomerAndFamily", true, {}, "ACME", std::string(kTitle) + "-ACME (TVC3500)", "Device installed.\r\n"},
    {"Family3400", true, Spec(3400, false), "", std::string(kTitle) + "- (TVC3400)", "Device installed.\r\n"},
    {"UnknownKindAddsNothing", true, UnknownKind(), "", std::string(kTitle) + "-", "Device installed.\r\n"},
    {"LoaderAddsNothing", true, Spec(3500, true), "ACME", std::string(kTitle) + "-ACME", "Device installed.\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Page, LinkDisplayTest, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pagetest
