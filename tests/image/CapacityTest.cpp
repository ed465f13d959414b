// Images beyond the fixed areas of LoadedImage are refused, never stored past them.
#include <algorithm>
#include <functional>

#include "tests/image/ImageReadFixture.h"

namespace image::test {
namespace {

// Reads into an image placed just before a 4096-byte guard band, so any write past LoadedImage
// that reaches the guard shows up as a changed byte.
class ImageCapacity : public ImageReadFixture {
protected:
    // The image followed by a guard band that must never change.
    struct Guarded {
        LoadedImage image;
        std::array<std::uint8_t, 4096> guard;
    };

    void SetUp() override
    {
        ImageReadFixture::SetUp();
        // Filled with 0xA5 before each test; any other value found later counts as damage.
        guarded->guard.fill(0xA5);
    }

    bool GuardIntact() const
    {
        return std::all_of(guarded->guard.begin(), guarded->guard.end(), [](std::uint8_t b) { return b == 0xA5; });
    }

    bool ReadBlockGuarded(const std::vector<std::uint8_t>& file)
    {
        // The same read as the fixture's helper, but into guarded->image; the block reader's last
        // two arguments are left empty.
        return static_cast<bool>(ReadBlockImage(Save(file), guarded->image, info, {}, {}));
    }

    bool ReadDirectoryGuarded(const std::vector<std::uint8_t>& file)
    {
        return static_cast<bool>(ReadDirectoryImage(Save(file, ".34p"), guarded->image, info));
    }

    std::unique_ptr<Guarded> guarded = std::make_unique<Guarded>();
};

// Each limit builds a file that is exactly at the capacity with extra 0, and one step past it with
// extra 1.
struct Limit {
    const char* what;
    std::function<std::vector<std::uint8_t>(int extra)> file;  // extra 0: at the limit
};

std::vector<std::uint8_t> BlockWithSection(int k, int count)
{
    BlockImagePlan plan;
    plan.mainRecords = SomeMainRecords(2);
    plan.sections[k - 1] = GeneratedRecords(static_cast<std::uint8_t>(0xE0 + k), count, k);
    return WriteBlockImage(plan);
}

std::vector<std::uint8_t> BlockWithLongRecord(bool inSection, int extra)
{
    BlockImagePlan plan;
    plan.mainRecords = SomeMainRecords(2);
    plan.sections[0] = GeneratedRecords(0xE1, 2, 1);
    (inSection ? plan.sections[0] : plan.mainRecords)[1].length = static_cast<std::uint8_t>(32 + extra);
    return WriteBlockImage(plan);
}

std::vector<std::uint8_t> DirectoryWith(int mainCount, std::vector<int> sectionCounts, int longRecordExtra = 0)
{
    DirectoryImagePlan plan;
    plan.mainRecords = SomeMainRecords(mainCount);
    for (std::size_t j = 0; j < sectionCounts.size(); ++j)
        plan.sections.push_back(GeneratedRecords(static_cast<std::uint8_t>(0xE0 + j), sectionCounts[j], 50 + j));
    // Only the first record of the first section gets the raised length byte.
    plan.sections[0][0].length = static_cast<std::uint8_t>(32 + longRecordExtra);
    return WriteDirectoryImage(plan);
}

TEST_F(ImageCapacity, BlockImageLimits)
{
    const Limit limits[] = {
        {"main records", [](int extra) {
             BlockImagePlan plan;
             // kBlockMainCapacity records exactly fill the main area, and one more must be
             // refused.
             plan.mainRecords = SomeMainRecords(kBlockMainCapacity + extra);
             return WriteBlockImage(plan);
         }},
        {"section 1", [](int extra) { return BlockWithSection(1, 32 + extra); }},
        {"section 2", [](int extra) { return BlockWithSection(2, 96 + extra); }},
        {"section 3", [](int extra) { return BlockWithSection(3, 32 + extra); }},
        {"section 4", [](int extra) { return BlockWithSection(4, 64 + extra); }},
        {"record data length", [](int extra) {
             BlockImagePlan plan;
             plan.mainRecords = SomeMainRecords(2);
             auto file = WriteBlockImage(plan);
             // The record data length field at offset 25: 32 is accepted and 33 is refused.
             PutU16(file, 25, 32 + extra);
             SealBlockHeader(file);
             return file;
         }},
        {"main record length byte", [](int extra) { return BlockWithLongRecord(false, extra); }},
        {"extension record length byte", [](int extra) { return BlockWithLongRecord(true, extra); }},
    };
    for (const Limit& limit : limits) {
        // A refusal beyond the limit together with an untouched guard shows the reader checks
        // sizes before it copies anything.
        EXPECT_TRUE(ReadBlockGuarded(limit.file(0))) << limit.what << " at the limit";
        EXPECT_FALSE(ReadBlockGuarded(limit.file(1))) << limit.what << " beyond the limit";
        EXPECT_TRUE(GuardIntact()) << limit.what;
    }
}

TEST_F(ImageCapacity, DirectoryImageLimits)
{
    const Limit limits[] = {
        {"main records", [](int extra) { return DirectoryWith(kDirectoryMainCapacity + extra, {1}); }},
        {"sections", [](int extra) { return DirectoryWith(1, std::vector<int>(20 + extra, 1)); }},
        {"section records", [](int extra) { return DirectoryWith(1, {32 + extra}); }},
        {"record length byte", [](int extra) { return DirectoryWith(1, {2}, extra); }},
    };
    for (const Limit& limit : limits) {
        EXPECT_TRUE(ReadDirectoryGuarded(limit.file(0))) << limit.what << " at the limit";
        EXPECT_FALSE(ReadDirectoryGuarded(limit.file(1))) << limit.what << " beyond the limit";
        EXPECT_TRUE(GuardIntact()) << limit.what;
    }
}

TEST_F(ImageCapacity, DirectoryOffsetsBeforeTheFileStartFail)
{
    // Each field is 32 bits wide. 0xFF00 in the low half and 0xFFFF in the high half give -256.
    const std::pair<std::size_t, const char*> fields[] = {
        {162 + 6, "first entry offset"}, {172 + 6, "second entry offset"}, {2, "section offset"}};
    for (const auto& [offset, what] : fields) {
        auto file = DirectoryWith(2, {2});
        PutU16(file, offset, 0xFF00);
        PutU16(file, offset + 2, 0xFFFF);  // -256
        EXPECT_FALSE(ReadDirectoryGuarded(file)) << what;
        EXPECT_TRUE(GuardIntact()) << what;
    }
    auto negativeHeader = DirectoryWith(2, {2});
    // 0x8000 in the first two bytes, read as a signed 16-bit header length.
    PutU16(negativeHeader, 0, 0x8000);  // header length -32768 puts the sections before the file
    EXPECT_FALSE(ReadDirectoryGuarded(negativeHeader));
}

}  // namespace
}  // namespace image::test
