/*
 * Checks the reading of directory-layout images. A DirectoryImagePlan written by
 * WriteDirectoryImage, sometimes patched at fixed offsets, is read with the fixture's
 * ReadDirectory. The resulting DirectoryImageArea is then checked for its main records,
 * per-section records, sums and validity, the copied entries, and whether the sections are sent.
 * Further cases cover malformed entries, the image check, cut files and a negative main count. The
 * last test checks that block and directory reads leave each other's area untouched.
 */
#include <cstring>

#include "tests/image/ImageReadFixture.h"

namespace image::test {
namespace {

using DirectoryImageRead = ImageReadFixture;

// Six main records and three sections of 1, 2 and 3 records. The checksum comes back as the text
// 0xBEEF.
DirectoryImagePlan SomeDirectoryPlan()
{
    DirectoryImagePlan plan;
    plan.mainRecords = SomeMainRecords(6, 3);
    for (int j = 0; j < 3; ++j)
        plan.sections.push_back(GeneratedRecords(static_cast<std::uint8_t>(0xE0 + j), j + 1, 40 + j));
    plan.firmwareChecksum = 0xBEEF;
    return plan;
}

// File offset of a section's sum in the header, and of the second entry.
constexpr std::size_t kSectionSumAt = 122;
constexpr std::size_t kSecondEntryAt = 172;

TEST_F(DirectoryImageRead, LoadsMainRecordsSectionsAndEntries)
{
    const DirectoryImagePlan plan = SomeDirectoryPlan();
    const auto file = WriteDirectoryImage(plan);
    ASSERT_TRUE(ReadDirectory(file));

    const DirectoryImageArea& area = image->directory;
    ASSERT_EQ(area.MainRecords().size(), 6u);
    EXPECT_EQ(std::memcmp(area.MainRecords().data(), plan.mainRecords.data(), 6 * sizeof(FirmwareRecord)), 0);
    ASSERT_EQ(area.SectionTotal(), 3);
    for (int j = 0; j < 3; ++j) {
        const auto records = area.SectionRecords(j);
        ASSERT_EQ(records.size(), plan.sections[j].size());
        EXPECT_EQ(std::memcmp(records.data(), plan.sections[j].data(), records.size_bytes()), 0);
        EXPECT_TRUE(area.sections[j].valid);
        EXPECT_EQ(area.sections[j].sum, SectionSumOf(plan.sections[j]));
    }
    // The entries are kept byte for byte as they appear in the file, the second one at offset 172.
    EXPECT_EQ(std::memcmp(area.entries[1].bytes, file.data() + kSecondEntryAt, kDirectoryEntrySize), 0);
    EXPECT_TRUE(area.SendsSections());
    // A directory image carries no family or touch text, so both read Unknown.
    EXPECT_EQ(info.family, "Unknown");
    EXPECT_EQ(info.touchPoints, "Unknown");
    EXPECT_EQ(info.checksum, "0xBEEF");
}

TEST_F(DirectoryImageRead, SectionWithAWrongSumLoadsAsInvalid)
{
    auto file = WriteDirectoryImage(SomeDirectoryPlan());
    // Breaking section 1's stored sum marks only that section invalid, and the read as a whole
    // still succeeds.
    file[kSectionSumAt + 2 * 1] ^= 0x01;
    ASSERT_TRUE(ReadDirectory(file));
    EXPECT_TRUE(image->directory.sections[0].valid);
    EXPECT_FALSE(image->directory.sections[1].valid);
    EXPECT_TRUE(image->directory.sections[2].valid);
}

TEST_F(DirectoryImageRead, HeaderLength80ReadsTheSectionsButDoesNotSendThem)
{
    DirectoryImagePlan plan = SomeDirectoryPlan();
    // With a header length of 80, the sections are still read and checked, but SendsSections
    // reports false.
    plan.headerLength = 80;
    ASSERT_TRUE(ReadDirectory(WriteDirectoryImage(plan)));
    EXPECT_FALSE(image->directory.SendsSections());
    EXPECT_TRUE(image->directory.sections[2].valid);
}

TEST_F(DirectoryImageRead, MalformedDirectoriesFail)
{
    struct Case {
        const char* what;
        void (*change)(DirectoryImagePlan&);
    };
    // Each case breaks one rule of the directory layout, and any one of them must fail the whole
    // read.
    const Case cases[] = {
        {"no sections", [](DirectoryImagePlan& p) { p.sections.clear(); }},
        {"first entry of type 3", [](DirectoryImagePlan& p) { p.entryTypes[0] = 3; }},
        {"first entry of record size 36", [](DirectoryImagePlan& p) { p.entryRecordSizes[0] = 36; }},
        {"second entry of type 1", [](DirectoryImagePlan& p) { p.entryTypes[1] = 1; }},
        {"second entry of record size 32", [](DirectoryImagePlan& p) { p.entryRecordSizes[1] = 32; }},
    };
    for (const Case& c : cases) {
        DirectoryImagePlan plan = SomeDirectoryPlan();
        c.change(plan);
        EXPECT_FALSE(ReadDirectory(WriteDirectoryImage(plan))) << c.what;
    }
}

TEST_F(DirectoryImageRead, ImageCheckCoversMainRecordsAndEntries)
{
    // One bit is flipped in a main record, in the four bytes just before the main records, or in
    // the second entry's record count. The image check must catch each of them.
    const std::pair<std::size_t, const char*> patches[] = {
        {kDirectoryMainRecordsAt + 5, "main record"},
        {kDirectoryMainRecordsAt - 4, "third entry"},
        {kSecondEntryAt + 4, "second entry's record count"},
    };
    for (const auto& [offset, what] : patches) {
        auto file = WriteDirectoryImage(SomeDirectoryPlan());
        file[offset] ^= 0x01;
        EXPECT_FALSE(ReadDirectory(file)) << what;
    }
}

TEST_F(DirectoryImageRead, EveryShortFileFails)
{
    const auto file = WriteDirectoryImage(SomeDirectoryPlan());
    for (std::size_t length = 0; length < file.size(); ++length)
        EXPECT_FALSE(ReadDirectory({file.begin(), file.begin() + static_cast<long>(length)})) << "cut at " << length;
}

TEST_F(DirectoryImageRead, NoMainRecordsWhenTheCountIsNegative)
{
    DirectoryImagePlan plan = SomeDirectoryPlan();
    plan.mainRecords.clear();
    auto file = WriteDirectoryImage(plan);
    // The count was 0 after the records were cleared, so its two bytes go from 0x00 to 0xFF each.
    // Adding 0xFF + 0xFF keeps the check stored at 72 matching.
    PutU16(file, kSecondEntryAt + 4, 0xFFFF);  // -1, and the image check adjusted by hand
    PutU16(file, 72, (file[72] | file[73] << 8) + 0xFF + 0xFF);
    ASSERT_TRUE(ReadDirectory(file));
    // A count of -1 loads no main records instead of failing the read.
    EXPECT_TRUE(image->directory.MainRecords().empty());
}

TEST_F(DirectoryImageRead, EachLayoutKeepsItsOwnArea)
{
    BlockImagePlan blockPlan;
    blockPlan.mainRecords = SomeMainRecords(4, 9);
    ASSERT_TRUE(ReadBlock(WriteBlockImage(blockPlan)));
    // Snapshot of the block area after a block read. The directory read that follows must leave it
    // byte-identical.
    std::vector<std::uint8_t> blockArea(sizeof(BlockImageArea));
    std::memcpy(blockArea.data(), &image->block, blockArea.size());

    ASSERT_TRUE(ReadDirectory(WriteDirectoryImage(SomeDirectoryPlan())));
    EXPECT_EQ(std::memcmp(blockArea.data(), &image->block, blockArea.size()), 0);

    std::vector<std::uint8_t> directoryArea(sizeof(DirectoryImageArea));
    std::memcpy(directoryArea.data(), &image->directory, directoryArea.size());
    // Different block records (7 records, seed 10) make the second block read write new content,
    // which must not reach the directory area.
    blockPlan.mainRecords = SomeMainRecords(7, 10);
    ASSERT_TRUE(ReadBlock(WriteBlockImage(blockPlan)));
    EXPECT_EQ(std::memcmp(directoryArea.data(), &image->directory, directoryArea.size()), 0);
}

}  // namespace
}  // namespace image::test
