#pragma once
// Byte positions of the controller's 64-byte input reports that callers look into.
// Byte 2 is the report's code; registrations filter on it.
#include <cstddef>
#include <cstdint>

namespace device {

constexpr size_t kReportCodeByte = 2;
constexpr size_t kReportSubCodeByte = 3;

// Mode report, sent after a firmware reset: byte 4 carries the mode code.
constexpr uint8_t kModeReportCode = 0x36;
constexpr uint8_t kModeReportSubCode = 0x7C;
constexpr size_t kModeReportModeByte = 4;

// Link report: bytes 1, 3 and 4 reading 2, 0x70 and 3 say the controller lost its panel link.
constexpr uint8_t kLinkReportCode = 0x3B;

// Panel test result reports (short and mutual test records).
constexpr uint8_t kShortResultCode = 0x4A;
constexpr uint8_t kMutualResultCode = 0x4B;
constexpr size_t kResultFirstIndexOffset = 5;   // 16-bit, little-endian; bit 15 is a flag
constexpr size_t kResultSecondIndexOffset = 7;  // 16-bit, little-endian; bit 15 is a flag
constexpr size_t kResultValueOffset = 9;        // signed 16-bit, little-endian

}  // namespace device
