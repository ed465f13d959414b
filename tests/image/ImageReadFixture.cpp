/*
 * Helpers for the image reader tests. Each test's bytes are saved to a file of their own under the
 * gtest temp folder, then read back by ReadBlockImage or ReadDirectoryImage into the fixture's
 * image and info. SetUp routes debug output into debugLines, and TearDown unhooks it again.
 */
#include "tests/image/ImageReadFixture.h"

#include <algorithm>
#include <filesystem>

#include "platform/DebugOutput.h"

namespace image::test {

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t offset, unsigned value)
{
    // Little-endian: the low byte comes first. at() throws when offset + 1 is past the end of the
    // vector.
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

std::vector<FirmwareRecord> SomeMainRecords(int count, std::uint32_t seed)
{
    // Gives exactly count records, because the generated bytes are a whole number of record data
    // lengths.
    return MainRecordsFor(GeneratedBytes(static_cast<std::size_t>(count) * kRecordDataLength, seed));
}

void ImageReadFixture::SetUp()
{
    platform::SetDebugSink([this](std::string_view line) { debugLines.emplace_back(line); });
}

void ImageReadFixture::TearDown() { platform::SetDebugSink({}); }

std::string ImageReadFixture::Save(const std::vector<std::uint8_t>& bytes, const std::string& extension)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "tervex-image-tests";
    std::filesystem::create_directories(folder);
    // The counter makes each Save within one test a new file. The slash a parameterised test name
    // carries would otherwise open a subfolder.
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." + std::to_string(filesSaved++);
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path = (folder / (name + extension)).string();
    EXPECT_TRUE(SaveFile(path, bytes));
    return path;
}

ReadResult ImageReadFixture::ReadBlock(const std::vector<std::uint8_t>& bytes, const AcceptImage& accept)
{
    // Header errors the reader reports are kept in headerErrors for the test to check.
    return ReadBlockImage(Save(bytes), *image, info, accept,
                          [this](std::string_view text) { headerErrors.emplace_back(text); });
}

ReadResult ImageReadFixture::ReadDirectory(const std::vector<std::uint8_t>& bytes)
{
    // Directory images are read from a .34p file; Save's default extension is the block reader's
    // .35p.
    return ReadDirectoryImage(Save(bytes, ".34p"), *image, info);
}

}  // namespace image::test
