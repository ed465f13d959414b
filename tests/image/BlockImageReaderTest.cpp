/*
 * Checks the reading of block-layout firmware images. Each test builds a file from a
 * BlockImagePlan with WriteBlockImage, sometimes patches bytes and reseals the header, then calls
 * the fixture's ReadBlock. It then inspects the loaded image together with the info texts, debug
 * lines and header errors that the fixture collects. The cases cover new and old style headers,
 * header lengths, the signed header check, customer, family, interface and touch codes, extension
 * records sorted into four sections, bad records and cut files. PlanWithSections is the common
 * starting plan, and ExtensionRecordAt gives the file offset of an extension record.
 */
#include <cstring>

#include "tests/image/ImageReadFixture.h"
#include "update/image/CustomerNames.h"

namespace image::test {
namespace {

using BlockImageRead = ImageReadFixture;

// Section k (1 to 4) gets counts[k - 1] records generated from 0xE0 + k and 20 + k, so each
// section is built from its own inputs. The main part always holds five records.
BlockImagePlan PlanWithSections(std::array<int, 4> counts, char familyCode = '3')
{
    BlockImagePlan plan;
    plan.familyCode = familyCode;
    plan.headerModel = "r350";
    plan.headerVersion = "03t1";
    plan.mainRecords = SomeMainRecords(5);
    for (int k = 1; k <= 4; ++k)
        plan.sections[k - 1] = GeneratedRecords(static_cast<std::uint8_t>(0xE0 + k), counts[k - 1], 20 + k);
    return plan;
}

void ExpectSameRecords(std::span<const FirmwareRecord> read, const std::vector<FirmwareRecord>& written)
{
    ASSERT_EQ(read.size(), written.size());
    // Compares the whole records byte for byte, so bytes beyond the data also have to match what
    // was written.
    EXPECT_EQ(std::memcmp(read.data(), written.data(), written.size() * sizeof(FirmwareRecord)), 0);
}

TEST_F(BlockImageRead, NewStyleImageLoadsRecordsSectionsAndTexts)
{
    // Sections of unequal sizes catch a mix-up of 3 and 4, stored in the header as 1, 2, 4, 3.
    const BlockImagePlan plan = PlanWithSections({2, 3, 1, 4});
    int acceptCalls = 0;
    // The callback sees the texts before any record is loaded. Counting its calls checks that it
    // is asked exactly once, and returning true accepts the image.
    ASSERT_TRUE(ReadBlock(WriteBlockImage(plan), [&](const ImageInfo& texts) {
        ++acceptCalls;
        // The plan's lower-case "r350" comes back upper-case in the texts.
        EXPECT_EQ(texts.model, "R350");
        return true;
    }));

    EXPECT_EQ(acceptCalls, 1);
    EXPECT_EQ(debugLines, std::vector<std::string>{"[TervexUpdate] New FW\r\n"});
    ExpectSameRecords(image->block.MainRecords(), plan.mainRecords);
    for (int k = 1; k <= 4; ++k)
        ExpectSameRecords(image->block.Section(k), plan.sections[k - 1]);
    // 5 * 32 = 160: the check length counts 32 bytes for each main record, which is less than the
    // record's size in memory.
    EXPECT_EQ(image->block.header.CheckLength(), 5 * 32);
    EXPECT_EQ(info.family, "ZOVA3500 SERIES");
    EXPECT_EQ(info.model, "R350");
    EXPECT_EQ(info.version, "03T1");
    EXPECT_EQ(info.interfaceName, "USB");
    EXPECT_EQ(info.touchPoints, "All Points");
    char checksum[8];
    // The expected text is the FirmwareChecksumOf sum of the main records, written as 0x and four
    // upper-case hex digits.
    std::snprintf(checksum, sizeof checksum, "0x%04X", FirmwareChecksumOf(plan.mainRecords));
    EXPECT_EQ(info.checksum, checksum);
}

TEST_F(BlockImageRead, OldStyleImageShowsUnknownTextsAndSkipsTheAcceptanceCheck)
{
    BlockImagePlan plan = PlanWithSections({1, 0, 0, 0});
    plan.newStyle = false;
    // An old-style header's stored checksum is shown as it is, with no section sum added.
    plan.firmwareChecksum = 0x1234;
    bool asked = false;
    // The callback would refuse the image, so ReadBlock succeeding together with asked staying
    // false shows the question was never put.
    ASSERT_TRUE(ReadBlock(WriteBlockImage(plan), [&](const ImageInfo&) { return asked = true, false; }));

    EXPECT_FALSE(asked);
    EXPECT_EQ(debugLines, std::vector<std::string>{"[TervexUpdate] Old FW\r\n"});
    EXPECT_TRUE(image->block.header.IsOldStyle());
    for (const std::string* text : {&info.family, &info.model, &info.version, &info.interfaceName, &info.touchPoints})
        EXPECT_EQ(*text, "Unknown");
    EXPECT_EQ(info.checksum, "0x1234");
}

TEST_F(BlockImageRead, RefusalStopsBeforeAnyRecordIsRead)
{
    const auto file = WriteBlockImage(PlanWithSections({1, 0, 0, 0}));
    // Set to -1 beforehand, so the 0 checked below proves the reader reset the count rather than
    // merely leaving it alone.
    image->block.mainRecordsRead = -1;
    EXPECT_FALSE(ReadBlock(file, [](const ImageInfo&) { return false; }));
    EXPECT_EQ(image->block.mainRecordsRead, 0);
    EXPECT_EQ(info.model, "R350");  // the texts were filled before the question
}

TEST_F(BlockImageRead, HeaderLengthDecidesWhatIsRead)
{
    BlockImagePlan plan = PlanWithSections({2, 0, 0, 0});
    // A header length of 55 is refused before any debug line is written, and the callback must not
    // run.
    plan.headerLength = 55;
    auto tooLong = WriteBlockImage(plan);
    EXPECT_FALSE(ReadBlock(tooLong, [](const ImageInfo&) { return ADD_FAILURE(), true; }));
    EXPECT_TRUE(debugLines.empty()) << "a header of 55 bytes fails before anything else";

    // 36 bytes: no section table, so the trailing extension records are not read.
    plan.headerLength = 36;
    ASSERT_TRUE(ReadBlock(WriteBlockImage(plan)));
    EXPECT_EQ(image->block.header.SectionCount(1), 0);
    EXPECT_EQ(image->block.header.ExtensionRecordCount(), 0);
    EXPECT_EQ(image->block.sectionStored, (std::array<int, 4>{0, 0, 0, 0}));

    // 54 bytes is long enough for the section table, so section 1's two records are stored.
    plan.headerLength = 54;
    ASSERT_TRUE(ReadBlock(WriteBlockImage(plan)));
    EXPECT_EQ(image->block.sectionStored, (std::array<int, 4>{2, 0, 0, 0}));
}

TEST_F(BlockImageRead, HeaderCheckAddsSignedBytesAndLeavesOutByte32)
{
    BlockImagePlan plan = PlanWithSections({0, 0, 0, 0});
    plan.customerCode = -1;                // bytes 13 and 14 are 0xFF
    plan.firmwareChecksum = 0x12F0;        // byte 31 is 0xF0
    auto file = WriteBlockImage(plan);
    ASSERT_TRUE(ReadBlock(file));
    EXPECT_TRUE(headerErrors.empty());

    file[32] = 0x7E;  // high byte of the firmware checksum, outside the check
    ASSERT_TRUE(ReadBlock(file));
    EXPECT_EQ(info.checksum, "0x7EF0");

    // The same header checked with unsigned bytes is refused.
    unsigned unsignedSum = 0xAA44;
    // Recomputes the check as an unsigned sum of bytes 0 to 31, starting from 0xAA44, and stores
    // it at offset 33. With the 0xFF and 0xF0 bytes in the header this differs from the signed
    // sum, so the reader must refuse it.
    for (int i = 0; i < 32; ++i)
        unsignedSum += file[i];
    PutU16(file, 33, unsignedSum & 0xFFFF);
    // Cleared, so the empty model below shows that this failed read filled in nothing.
    info = {};
    EXPECT_FALSE(ReadBlock(file, [](const ImageInfo&) { return ADD_FAILURE(), true; }));
    EXPECT_EQ(headerErrors, std::vector<std::string>{"Firmware Header Error!"});
    EXPECT_TRUE(info.model.empty()) << "no texts from a header that failed its check";
}

TEST_F(BlockImageRead, CustomerSuffixOfTheModelText)
{
    struct Case {
        std::uint8_t byte13, byte14;
        std::string model;
    };
    // Bytes 13 and 14 hold the customer code. 0 gives the maker's name, 130 the last customer
    // name, 131 and -1 give Unknown, and a letter in either byte drops the suffix entirely.
    const Case cases[] = {
        {0, 0, "R350 (ZORV)"},
        {130, 0, "R350 (" + std::string(CustomerName(130)) + ")"},
        {131, 0, "R350 (Unknown)"},
        {0xFF, 0xFF, "R350 (Unknown)"},  // -1
        {'X', 0, "R350"},
        {1, 'X', "R350"},
    };
    for (const Case& c : cases) {
        auto file = WriteBlockImage(PlanWithSections({0, 0, 0, 0}));
        file[13] = c.byte13;
        file[14] = c.byte14;
        // Patching the two bytes breaks the header check, so the header is sealed again before the
        // read.
        SealBlockHeader(file);
        ASSERT_TRUE(ReadBlock(file));
        EXPECT_EQ(info.model, c.model) << int(c.byte13) << "," << int(c.byte14);
    }
}

TEST_F(BlockImageRead, FamilyCodeGivesTheFamilyTextAndTheChecksumText)
{
    struct Case {
        char code;
        std::string family;
        bool addsSectionOne;
    };
    // Codes 1 and 3 show the stored checksum as it is. Codes 6 to 9 add section 1's sum, kept to
    // 16 bits. Code 5 still reads, named UNKNOWN.
    const Case cases[] = {
        {'1', "ZOVA3100 SERIES", false}, {'3', "ZOVA3500 SERIES", false}, {'5', "UNKNOWN", false},
        {'6', "ZOVA3510 SERIES", true},  {'7', "ZOVA6210 SERIES", true},  {'8', "ZOVA3520 SERIES", true},
        {'9', "ZOVA6220 SERIES", true},
    };
    for (const Case& c : cases) {
        BlockImagePlan plan = PlanWithSections({3, 0, 0, 0}, c.code);
        // 0xFFFF makes any non-zero section sum wrap: 0xFFFF + 0x0010 masked to 16 bits gives
        // 0x000F.
        plan.firmwareChecksum = 0xFFFF;
        ASSERT_TRUE(ReadBlock(WriteBlockImage(plan))) << c.code;
        const unsigned expected = c.addsSectionOne ? (0xFFFF + SectionSumOf(plan.sections[0])) & 0xFFFF : 0xFFFF;
        char text[8];
        std::snprintf(text, sizeof text, "0x%04X", expected);
        EXPECT_EQ(info.family, c.family) << c.code;
        EXPECT_EQ(info.checksum, text) << c.code;
    }
}

TEST_F(BlockImageRead, InterfaceAndTouchPointTexts)
{
    // There are five interfaces but four touch codes, so i % 4 reuses 'a' for the fifth case.
    // Lower-case 'u' is Unknown, while both 'a' and 'A' read All Points.
    const std::pair<char, std::string> interfaces[] = {{'U', "USB"}, {'R', "UART"}, {'I', "I2C"}, {'C', "Combo"}, {'u', "Unknown"}};
    const std::pair<char, std::string> touches[] = {{'a', "All Points"}, {'A', "All Points"}, {'5', "5"}, {'x', "x"}};
    for (std::size_t i = 0; i < std::size(interfaces); ++i) {
        BlockImagePlan plan = PlanWithSections({0, 0, 0, 0});
        plan.interfaceCode = interfaces[i].first;
        plan.touchCode = touches[i % std::size(touches)].first;
        ASSERT_TRUE(ReadBlock(WriteBlockImage(plan)));
        EXPECT_EQ(info.interfaceName, interfaces[i].second);
        EXPECT_EQ(info.touchPoints, touches[i % std::size(touches)].second);
    }
}

// Extension record e of the file (after the main records).
std::size_t ExtensionRecordAt(const BlockImagePlan& plan, int e)
{
    // Extension records follow the header and all the main records, each sizeof(FirmwareRecord)
    // bytes long. e = 0 is the first extension record.
    return static_cast<std::size_t>(plan.headerLength) + (plan.mainRecords.size() + e) * sizeof(FirmwareRecord);
}

TEST_F(BlockImageRead, BadExtensionCheckByteDropsTheRecord)
{
    const BlockImagePlan plan = PlanWithSections({2, 1, 0, 0});
    auto file = WriteBlockImage(plan);
    // Flips one bit in byte 34 of the first extension record, which is section 1's first record.
    file[ExtensionRecordAt(plan, 0) + 34] ^= 0x01;
    // The read fails as a whole, yet the records after the bad one are still sorted into sections.
    EXPECT_FALSE(ReadBlock(file));
    // The bad record was skipped: section 1 took the next one, section 2 was left empty.
    EXPECT_EQ(image->block.sectionStored, (std::array<int, 4>{2, 0, 0, 0}));
    // Section 1's first slot now holds plan record 1, the second one written.
    EXPECT_EQ(std::memcmp(&image->block.section1[0], &plan.sections[0][1], sizeof(FirmwareRecord)), 0);
}

TEST_F(BlockImageRead, WithEmptySectionsOneAndTwoTheFirstValidRecordIsDropped)
{
    // Sections 1 and 2 are empty, so the writer adds a spare record that the reader drops. Section
    // 3 still receives exactly its two records.
    BlockImagePlan plan = PlanWithSections({0, 0, 2, 0});
    const auto file = WriteBlockImage(plan);
    ASSERT_TRUE(ReadBlock(file));
    EXPECT_EQ(image->block.header.ExtensionRecordCount(), 3) << "the writer puts a spare record first";
    EXPECT_EQ(image->block.sectionStored, (std::array<int, 4>{0, 0, 2, 0}));
    ExpectSameRecords(image->block.Section(3), plan.sections[2]);
}

TEST_F(BlockImageRead, EveryShortFileFails)
{
    const auto file = WriteBlockImage(PlanWithSections({1, 1, 1, 1}));
    // Every prefix, from 0 bytes up to one byte short of the full file, must fail.
    for (std::size_t length = 0; length < file.size(); ++length)
        EXPECT_FALSE(ReadBlock({file.begin(), file.begin() + static_cast<long>(length)})) << "cut at " << length;
}

TEST_F(BlockImageRead, CorruptedRecordsFail)
{
    const BlockImagePlan plan = PlanWithSections({1, 0, 0, 1});
    // Each patch flips one bit: the first byte of the section 1 record, byte 35 of the section 4
    // record, and byte 35 of the first main record.
    const std::pair<std::size_t, const char*> patches[] = {
        {ExtensionRecordAt(plan, 0) + 0, "section 1 record"},
        {ExtensionRecordAt(plan, 1) + 35, "section 4 record"},
        {static_cast<std::size_t>(plan.headerLength) + 35, "main record length byte"},
    };
    for (const auto& [offset, what] : patches) {
        auto file = WriteBlockImage(plan);
        file[offset] ^= 0x01;
        EXPECT_FALSE(ReadBlock(file)) << what;
    }
}

TEST_F(BlockImageRead, ShortRecordDataLengthKeepsEachRecordInItsSlot)
{
    // Records of L = 28 (32 bytes in the file) written by hand.
    BlockImagePlan plan = PlanWithSections({0, 0, 0, 0});
    plan.mainRecords.clear();
    auto file = WriteBlockImage(plan);
    // Three records of 32 generated bytes each are appended after a header that lists no main
    // records.
    const auto raw = GeneratedBytes(3 * 32, 5);
    file.insert(file.end(), raw.begin(), raw.end());
    // Header fields are set by hand. The record count 3 goes at 17, and the 32-bit sum, starting
    // at 0xAA55, is split into its low half at 19 and high half at 21. The data length 28 goes at
    // 25, and then the header is resealed.
    unsigned sum = 0xAA55;
    for (std::uint8_t b : raw)
        sum += b;
    PutU16(file, 17, 3);
    PutU16(file, 19, sum & 0xFFFF);
    PutU16(file, 21, sum >> 16);
    PutU16(file, 25, 28);
    SealBlockHeader(file);
    // The slots are pre-filled with 0xEE, so the zero check below shows the reader clears bytes 32
    // to 35 rather than keeping the old content.
    std::memset(image->block.mainRecords, 0xEE, 3 * sizeof(FirmwareRecord));

    ASSERT_TRUE(ReadBlock(file));
    for (int i = 0; i < 3; ++i) {
        // Each 32-byte record must land at the start of its own slot, not packed end to end after
        // the one before.
        const auto* slot = reinterpret_cast<const std::uint8_t*>(&image->block.mainRecords[i]);
        EXPECT_EQ(std::memcmp(slot, raw.data() + i * 32, 32), 0) << i;
        EXPECT_EQ(slot[32] | slot[33] | slot[34] | slot[35], 0) << i;
    }
}

}  // namespace
}  // namespace image::test
