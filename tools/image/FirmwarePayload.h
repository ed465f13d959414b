#pragma once
// The firmware bytes of an image: the identity block the controller reports after a
// download, the table of the extension sections the firmware needs, the payload, and
// filler that makes the firmware checksum come out as asked (simulator/FIRMWARE-RULE.md).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "update/image/FirmwareRecord.h"

namespace image {

inline constexpr std::string_view kIdentityMarker = "TVXIDENT";
inline constexpr int kIdentitySize = 64;
inline constexpr std::string_view kSectionTableMarker = "TVXSECTS";
inline constexpr int kSectionTableSize = 32;
// Filler bytes always enough to reach any checksum (257 x 255 > 65535), whole records.
inline constexpr int kChecksumReserve = 9 * 32;

struct FirmwareIdentity {
    std::string model;    // at most 24 characters
    std::string version;  // at most 16
    std::string type;     // at most 16: the family display name
};

// "" when the identity fits its block, else what is too long.
std::string IdentityProblem(const FirmwareIdentity& identity);
// Marker, then model, version and type, each NUL-padded to its field.
std::array<std::uint8_t, kIdentitySize> IdentityBlock(const FirmwareIdentity& identity);

// The identity a controller reports after downloading these main records: the block at
// page 0, blocks 0 and 1; none when those records are missing or lack the marker.
std::optional<FirmwareIdentity> ReadIdentity(std::span<const FirmwareRecord> mainRecords);

// Record count and section sum of a block image's extension sections 1 to 4.
struct SectionEntry {
    std::uint16_t count = 0;
    std::uint16_t sum = 0xAA55;
};
using SectionTable = std::array<SectionEntry, 4>;
// Marker, then count and sum of each section, 16 bits little-endian each.
std::array<std::uint8_t, kSectionTableSize> SectionTableBlock(const SectionTable& table);

struct FirmwarePlan {
    std::optional<FirmwareIdentity> identity;  // none: the controller reports "NOID"
    std::optional<SectionTable> sections;      // right after the identity block; only with one
    std::vector<std::uint8_t> payload;
    std::optional<std::uint16_t> checksum;     // firmware checksum to reach
    std::size_t minimumRecords = 0;            // zero filler records up to this count
};

// Identity block, section table, payload, zero padding to whole records and to minimumRecords; with a checksum the bytes after
// the payload are set (and filler records added when needed) to reach it.
std::vector<std::uint8_t> FirmwareBytes(const FirmwarePlan& plan);

}  // namespace image
