/*
 * Splits the profile harness's bytes into a choice, a value and a file, and joins the three back
 * into one string with the same layout.
 */
#include "fuzz/harnesses/ProfileInput.h"

#include <algorithm>

namespace fuzz {

ProfileInput SplitProfileInput(Input input)
{
    const std::string_view bytes(reinterpret_cast<const char*>(input.data()), input.size());
    ProfileInput split;
    // With fewer than two bytes, the choice stays 0 and the value and file stay empty.
    if (bytes.size() < 2)
        return split;
    split.choice = static_cast<uint8_t>(bytes[0]);
    // The length is clipped to what remains. For 10 bytes with byte 1 at 200, the value is the
    // last 8 bytes and the file is empty.
    const std::size_t length = std::min<std::size_t>(static_cast<uint8_t>(bytes[1]), bytes.size() - 2);
    split.value = bytes.substr(2, length);
    split.file = bytes.substr(2 + length);
    return split;
}

std::string JoinProfileInput(uint8_t choice, std::string_view value, std::string_view file)
{
    std::string joined;
    joined += static_cast<char>(choice);
    // The length has one byte, so a longer value is cut to its first 255 bytes.
    joined += static_cast<char>(std::min<std::size_t>(value.size(), 255));
    joined += value.substr(0, 255);
    joined += file;
    return joined;
}

}  // namespace fuzz
