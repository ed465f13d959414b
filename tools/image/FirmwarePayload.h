#pragma once
// The firmware bytes of an image: the identity block the controller reports after a
// download, the payload, and filler that makes the firmware checksum come out as asked.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace image {

inline constexpr std::string_view kIdentityMarker = "TVXIDENT";
inline constexpr int kIdentitySize = 64;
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

struct FirmwarePlan {
    std::optional<FirmwareIdentity> identity;  // none: the controller reports "NOID"
    std::vector<std::uint8_t> payload;
    std::optional<std::uint16_t> checksum;     // firmware checksum to reach
    std::size_t minimumRecords = 0;            // zero filler records up to this count
};

// Identity block, payload, zero padding to whole records and to minimumRecords; with a checksum the bytes after
// the payload are set (and filler records added when needed) to reach it.
std::vector<std::uint8_t> FirmwareBytes(const FirmwarePlan& plan);

}  // namespace image
