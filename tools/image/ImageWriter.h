#pragma once
// Writes firmware image files byte by byte, with every count, sum and check value
// right. Used by the image tool and by the reader tests, which patch the result to
// build broken files. The writer does not hold images to the readers' capacities.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "update/image/FirmwareRecord.h"

namespace image {

// Page numbers: firmware records below 0xE0, extension section k on 0xE0 + k.
inline constexpr std::uint8_t kExtensionPageBase = 0xE0;
inline constexpr int kBlocksPerPage = 32;

// A record of data.size() (at most 32) sent bytes; the rest of the data stays 0x00.
FirmwareRecord MakeRecord(std::uint8_t page, std::uint8_t block, std::span<const std::uint8_t> data);
// Firmware bytes as main records of 32 bytes, the last one padded with 0x00, numbered
// page = index / 32, block = index % 32.
std::vector<FirmwareRecord> MainRecordsFor(std::span<const std::uint8_t> firmware);
// count bytes of repeatable pseudo-random content.
std::vector<std::uint8_t> GeneratedBytes(std::size_t count, std::uint32_t seed);
// count full records of generated data on one page, blocks 0, 1, 2 ...
std::vector<FirmwareRecord> GeneratedRecords(std::uint8_t page, int count, std::uint32_t seed);

// 0xAA55 plus all 32 data bytes of every record, modulo 2^16: what the controller checks.
std::uint16_t FirmwareChecksumOf(std::span<const FirmwareRecord> mainRecords);
// 0xAA55 plus all 36 bytes of every record, modulo 2^16.
std::uint16_t SectionSumOf(std::span<const FirmwareRecord> records);

struct BlockImagePlan {
    bool newStyle = true;
    int headerLength = 54;               // fields beyond it are not stored
    char familyCode = '3';
    std::string headerModel = "0000";    // 4 characters
    std::string headerVersion = "0000";  // 4 characters
    char interfaceCode = 'U';
    char touchCode = 'a';
    std::optional<int> customerCode;     // none: 'X' in bytes 13 and 14
    std::vector<FirmwareRecord> mainRecords;
    std::array<std::vector<FirmwareRecord>, 4> sections;  // extension sections 1..4
    std::optional<std::uint16_t> checkLength;             // default: records x 32
    std::optional<std::uint16_t> firmwareChecksum;        // default: FirmwareChecksumOf
};

std::vector<std::uint8_t> WriteBlockImage(const BlockImagePlan& plan);
// Recomputes the header check value of a new-style block image after a patch.
void SealBlockHeader(std::vector<std::uint8_t>& file);

struct DirectoryImagePlan {
    int headerLength = 162;  // 162: the sections are downloaded; 80: they are not
    std::vector<FirmwareRecord> mainRecords;
    std::vector<std::vector<FirmwareRecord>> sections;  // section 0, 1, ...
    std::optional<std::uint16_t> firmwareChecksum;      // default: FirmwareChecksumOf
    std::array<std::uint16_t, 2> entryTypes = {1, 2};
    std::array<std::uint16_t, 2> entryRecordSizes = {10, 36};
};

// Layout: header, the first, second and third entries, the main records, the sections.
std::vector<std::uint8_t> WriteDirectoryImage(const DirectoryImagePlan& plan);
inline constexpr int kDirectoryMainRecordsAt = 192;

bool SaveFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace image
