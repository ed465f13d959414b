#pragma once
// The input reports the controller sends, in the controller's own terms: byte 0 the
// vendor report id, byte 1 the length, byte 2 the report's code, then its data. Stated
// here apart from the programs' view in device/, so that a wrong entry there shows up
// against the controller instead of agreeing with it.
#include <cstddef>
#include <cstdint>

namespace sim::report {

constexpr uint8_t kVendorReportId = 0x05;

// Sent after a firmware reset: byte 4 is the mode code.
constexpr uint8_t kModeCode = 0x36;
constexpr uint8_t kModeSubCode = 0x7C;
constexpr size_t kModeByte = 4;

// Length 2, code 0x3B, then 0x70 and 3: the controller lost its panel link.
constexpr uint8_t kLinkCode = 0x3B;

// One record of a panel test: sequence at 3, the two indexes at 5 and 7 (bit 15 a flag),
// the signed value at 9, all 16-bit little-endian.
constexpr uint8_t kShortResultCode = 0x4A;
constexpr uint8_t kMutualResultCode = 0x4B;
constexpr size_t kFirstIndexAt = 5;
constexpr size_t kSecondIndexAt = 7;
constexpr size_t kValueAt = 9;

}  // namespace sim::report
