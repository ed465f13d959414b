#pragma once
// Writes image bytes to a file of its own per test and reads them back with the
// readers, recording debug lines and header-error notices.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/image/ImageWriter.h"
#include "update/image/ImageReader.h"

namespace image::test {

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t offset, unsigned value);

// A small valid firmware of `count` main records.
std::vector<FirmwareRecord> SomeMainRecords(int count, std::uint32_t seed = 7);

class ImageReadFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Save(const std::vector<std::uint8_t>& bytes, const std::string& extension = ".35p");
    ReadResult ReadBlock(const std::vector<std::uint8_t>& bytes, const AcceptImage& accept = {});
    ReadResult ReadDirectory(const std::vector<std::uint8_t>& bytes);

    std::unique_ptr<LoadedImage> image = std::make_unique<LoadedImage>();
    ImageInfo info;
    std::vector<std::string> debugLines;
    std::vector<std::string> headerErrors;

private:
    int filesSaved = 0;
};

}  // namespace image::test
