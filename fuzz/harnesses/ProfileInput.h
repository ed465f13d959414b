#pragma once
// The profile harness's input: byte 0 chooses the key to write (an index into the pairs
// of section and key names found in the file; past them the update tool's own
// FW_UPDATE_PARAM/PreLoadImageName), byte 1 is the length of the value to write, the value
// follows, and the rest is the settings file. Missing bytes read as empty.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/harnesses/Harnesses.h"

namespace fuzz {

struct ProfileInput {
    uint8_t choice = 0;
    std::string_view value;
    std::string_view file;
};

ProfileInput SplitProfileInput(Input input);
std::string JoinProfileInput(uint8_t choice, std::string_view value, std::string_view file);

}  // namespace fuzz
