// A whole firmware update through the library, on virtual time.
#include "tests/device/LibraryFixture.h"
#include "tests/device/TestImage.h"

namespace devicetest {
namespace {

using namespace device;

// Bytes 12 and 13 of the firmware status hold the CRC, high byte first; byte 14 equal to 1 sets
// verifies. A failed query is flagged, but the zeroed buffer still yields CRC 0.
uint16_t StatusCrc(DeviceHandle handle, bool& verifies) {
    uint8_t status[kFirmwareStatusSize] = {};
    EXPECT_EQ(DevQueryFirmwareStatus(handle, status, sizeof status), 1);
    verifies = status[14] == 1;
    return static_cast<uint16_t>(status[12] << 8 | status[13]);
}

// The call stands before && all, so every record is still sent after a failure; the result is true
// only if all were accepted.
bool Download(DeviceHandle handle, const testimage::Image& image) {
    bool all = true;
    for (const auto& r : image.records) all = DevIAPDownloadBlock(handle, r.page, r.block, r.length, r.check, r.data) && all;
    return all;
}

// Adds EnterBootLoader, which runs the invalidate, reset, close, wait and discover steps in the
// order the update needs.
class UpdateTest : public LibraryTest {
protected:
    using LibraryTest::LibraryTest;

    // Invalidates the application, resets, and waits the re-enumeration out on the clock.
    DeviceHandle EnterBootLoader(DeviceHandle handle) {
        EXPECT_EQ(DevIAPInvalidAppInfo(handle), 1);
        EXPECT_EQ(DevMCUReset(handle), 1);
        CloseHIDDevice(handle);
        // kDelayMs is exactly the re-enumeration time; the first test shows one millisecond less
        // is not enough.
        Advance(kDelayMs);
        DeviceHandle loader = Discover();
        // Kind 3 is the loader paired with the 3500 family, the fixture's default controller.
        EXPECT_EQ(GetDevKind(loader, {}), 3);
        return loader;
    }
};

TEST_F(UpdateTest, NewFirmwareComesBackWithTheIdentityTheImageCarries) {
    DeviceHandle handle = Discover();
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(GetDevKind(handle, {}), 6);
    EXPECT_EQ(Name(GetDevModelName, handle), "R3503-66");
    EXPECT_EQ(Name(GetDevVersionName, handle), "02_T9");
    bool verifies = false;
    // The CRC the default simulated controller starts with; byte 14 marks it as verifying.
    EXPECT_EQ(StatusCrc(handle, verifies), 0x7C31);
    EXPECT_TRUE(verifies);

    EXPECT_EQ(DevIAPInvalidAppInfo(handle), 1);
    EXPECT_EQ(DevMCUReset(handle), 1);
    // After the reset the old handle fails every call, and no controller is found until the delay
    // has passed.
    EXPECT_EQ(DevIAPQuerySupport(handle), 0) << "the old handle is dead once the controller left";
    EXPECT_EQ(Discover(), 0u) << "absent while re-enumerating";
    // The loader is still absent at kDelayMs - 1 and appears once the last millisecond passes.
    Advance(kDelayMs - 1);
    EXPECT_EQ(Discover(), 0u);
    Advance(1);
    DeviceHandle loader = Discover();
    ASSERT_NE(loader, 0u);
    EXPECT_EQ(GetDevKind(loader, {}), 3);
    uint8_t major = 0, minor = 0;
    EXPECT_EQ(DevIAPQueryVersion(loader, &major, &minor), 1);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);

    // 40 records, so checkLength is 40 × 32 = 1280 bytes.
    auto image = testimage::Make("R3503-66", "03_T1", "ZOVA3500 Series", 40);
    // Erase is refused until QueryReady has answered, so Ready must come before Erase.
    EXPECT_EQ(DevIAPEraseFirmware(loader), 0) << "erase before the loader said ready";
    ASSERT_EQ(DevIAPQueryReady(loader), 1);
    ASSERT_EQ(DevIAPEraseFirmware(loader), 1);
    ASSERT_TRUE(Download(loader, image));
    // A checksum off by one, and a length one record longer, are each refused; only the exact pair
    // passes.
    EXPECT_EQ(DevIAPCheckCRC(loader, image.checkLength, static_cast<uint16_t>(image.checksum + 1)), 0);
    EXPECT_EQ(DevIAPCheckCRC(loader, static_cast<uint16_t>(image.checkLength + 32), image.checksum), 0);
    ASSERT_EQ(DevIAPCheckCRC(loader, image.checkLength, image.checksum), 1);
    ASSERT_EQ(DevMCUReset(loader), 1);
    CloseHIDDevice(loader);

    Advance(kDelayMs);
    DeviceHandle updated = Discover();
    ASSERT_NE(updated, 0u);
    EXPECT_EQ(GetDevKind(updated, {}), 6);
    EXPECT_EQ(Name(GetDevModelName, updated), "R3503-66");
    EXPECT_EQ(Name(GetDevVersionName, updated), "03_T1");
    EXPECT_EQ(Name(GetDevTypeName, updated), "ZOVA3500 Series");
    // After the update the status CRC equals the image checksum the loader verified.
    EXPECT_EQ(StatusCrc(updated, verifies), image.checksum);
    EXPECT_TRUE(verifies);
}

// In each case the CRC check never passes, so after the reset the controller comes back as its
// loader, kind 3.
TEST_F(UpdateTest, FailedDownloadsLeaveTheControllerInItsBootLoader) {
    auto image = testimage::Make("R3503-66", "03_T1", "ZOVA3500 Series", 8);
    struct Case {
        const char* what;
        bool corruptTransfer;
        bool badCheckByte;
        bool resetBeforeCheck;
    } cases[] = {
        {"a record corrupted in transfer", true, false, false},
        {"a record with a wrong check byte", false, true, false},
        {"a reset before the check", false, false, true},
    };
    DeviceHandle handle = Discover();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first pass starts from the application and enters the loader; later passes start
        // from the loader the last pass left.
        DeviceHandle loader = GetDevKind(handle, {}) == 3 ? handle : EnterBootLoader(handle);
        ASSERT_EQ(DevIAPQueryReady(loader), 1);
        ASSERT_EQ(DevIAPEraseFirmware(loader), 1);
        // A transfer corrupted this way still downloads without error, so only the CRC check below
        // catches it.
        if (c.corruptTransfer) Control(sim::Control::Corrupt, {0});
        auto sent = image;
        // A wrong check byte on record 3 makes Download report failure.
        if (c.badCheckByte) sent.records[3].check ^= 0xFF;
        EXPECT_EQ(Download(loader, sent), !c.badCheckByte);
        // The reset-before-check case skips the CRC check entirely.
        if (!c.resetBeforeCheck) {
            EXPECT_EQ(DevIAPCheckCRC(loader, image.checkLength, image.checksum), 0);
        }
        ASSERT_EQ(DevMCUReset(loader), 1);
        CloseHIDDevice(loader);
        Advance(kDelayMs);
        handle = Discover();
        EXPECT_EQ(GetDevKind(handle, {}), 3);
    }
}

// The image's first two records are all zero bytes. The controller keeps its model and reports
// NOID as its version.
TEST_F(UpdateTest, ImageWithoutIdentityKeepsModelAndReportsNoId) {
    DeviceHandle loader = EnterBootLoader(Discover());
    auto image = testimage::Make("", "", "", 4, false);
    ASSERT_EQ(DevIAPQueryReady(loader), 1);
    ASSERT_EQ(DevIAPEraseFirmware(loader), 1);
    ASSERT_TRUE(Download(loader, image));
    ASSERT_EQ(DevIAPCheckCRC(loader, image.checkLength, image.checksum), 1);
    ASSERT_EQ(DevMCUReset(loader), 1);
    Advance(kDelayMs);
    DeviceHandle handle = Discover();
    EXPECT_EQ(Name(GetDevModelName, handle), "R3503-66");
    EXPECT_EQ(Name(GetDevVersionName, handle), "NOID");
}

// Only the family is set; every other field keeps the ControllerSpec default.
sim::ControllerSpec ChipFamily() {
    sim::ControllerSpec spec;
    spec.family = 3510;
    return spec;
}

class ChipFamilyUpdateTest : public UpdateTest {
protected:
    // Passes the chip-family spec through the constructor that UpdateTest inherits from
    // LibraryTest.
    ChipFamilyUpdateTest() : UpdateTest(ChipFamily()) {}
};

TEST_F(ChipFamilyUpdateTest, ReportedCrcAddsExtensionSectionOne) {
    DeviceHandle handle = Discover();
    ASSERT_EQ(GetDevKind(handle, {}), 10);
    DeviceHandle loader = EnterBootLoader(handle);
    // The loader of this family reports a chip-line model rather than the application's.
    EXPECT_EQ(Name(GetDevModelName, loader), "P3510-8840") << "the chip-family loader names its chip line";

    // 6 main records give checkLength 192; the 20-byte page 0xE1 record added next counts in
    // neither checkLength nor checksum.
    auto image = testimage::Make("P3510-351A", "1.100", "ZOVA3510 Series", 6);
    uint16_t sectionSum = testimage::AddSectionOneRecord(image, 20);
    ASSERT_EQ(DevIAPQueryReady(loader), 1);
    ASSERT_EQ(DevIAPEraseFirmware(loader), 1);
    ASSERT_TRUE(Download(loader, image));
    ASSERT_EQ(DevIAPCheckCRC(loader, image.checkLength, image.checksum), 1) << "extension records are not checked";
    ASSERT_EQ(DevMCUReset(loader), 1);
    Advance(kDelayMs);
    DeviceHandle updated = Discover();
    ASSERT_EQ(GetDevKind(updated, {}), 10);
    bool verifies = false;
    // The reported CRC is the main checksum plus the section sum, kept to 16 bits.
    EXPECT_EQ(StatusCrc(updated, verifies), static_cast<uint16_t>(image.checksum + sectionSum));
}

}  // namespace
}  // namespace devicetest
