/*
 * Turns image header fields into the ImageInfo texts: old-style and directory images get "Unknown"
 * everywhere but the checksum, while new-style block headers are decoded field by field. Letters
 * are upper-cased in ASCII only, and the checksum is always four upper-case hex digits.
 */
#include "update/image/ImageTexts.h"

#include <cstdio>
#include <string_view>

#include "update/image/ControllerFamily.h"
#include "update/image/CustomerNames.h"

namespace image {
namespace {

constexpr std::string_view kUnknown = "Unknown";

std::string UpperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// A 4-character header text, ending early at a NUL.
std::string_view HeaderText4(const std::uint8_t* bytes)
{
    const auto* chars = reinterpret_cast<const char*>(bytes);
    std::size_t length = 0;
    while (length < 4 && chars[length] != '\0')
        ++length;
    return {chars, length};
}

std::string ChecksumText(std::uint16_t value)
{
    // Room for "0x", four digits and the terminating NUL.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

std::string CustomerSuffix(const BlockImageHeader& header)
{
    // An 'X' in either code byte leaves the model without a suffix.
    if (header.bytes[13] == 'X' || header.bytes[14] == 'X')
        return {};
    // Example: bytes 05 00 give code 5; bytes FF FF give -1, which has no name and shows "
    // (Unknown)".
    const int code = static_cast<std::int16_t>(ReadU16(header.bytes + 13));
    const std::string_view name = CustomerName(code);
    return " (" + std::string(name.empty() ? kUnknown : name) + ")";
}

std::string InterfaceName(char code)
{
    switch (code) {
    case 'U': return "USB";
    case 'R': return "UART";
    case 'I': return "I2C";
    case 'C': return "Combo";
    default: return std::string(kUnknown);
    }
}

}  // namespace

void FillUnknownInfo(std::uint16_t firmwareChecksum, ImageInfo& info)
{
    info.family = info.model = info.version = info.interfaceName = info.touchPoints = kUnknown;
    info.checksum = ChecksumText(firmwareChecksum);
}

void FillNewStyleInfo(const BlockImageHeader& header, ImageInfo& info)
{
    const ControllerFamily* family = FamilyByHeaderCode(header.FamilyCode());
    info.family = UpperAscii(family ? family->displayName : kNoFamilyDisplayName);
    info.model = UpperAscii(HeaderText4(header.bytes + 2)) + CustomerSuffix(header);
    info.version = UpperAscii(HeaderText4(header.bytes + 6));
    info.interfaceName = InterfaceName(static_cast<char>(header.bytes[10]));
    const char touch = static_cast<char>(header.bytes[11]);
    // Any other character is shown as the one character it is.
    info.touchPoints = (touch == 'a' || touch == 'A') ? std::string("All Points") : std::string(1, touch);
    std::uint16_t checksum = header.FirmwareChecksum();
    // Example: a checksum of 0x1234 plus a section-1 sum of 0xF000 wraps to 0x0234.
    if (ChecksumAddsSectionOne(header.FamilyCode()))
        checksum = static_cast<std::uint16_t>(checksum + header.SectionSum(1));
    info.checksum = ChecksumText(checksum);
}

}  // namespace image
