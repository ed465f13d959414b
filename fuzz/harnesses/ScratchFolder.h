#pragma once
// A folder of the process's own for the files a harness hands its reader (the readers
// take paths), on the memory file system when there is one. Removed when the process ends.
#include <string>
#include <string_view>

#include "fuzz/harnesses/Harnesses.h"

namespace fuzz {

// Writes `bytes` as the file `name` of the folder, replacing it, and returns its path.
std::string WriteScratchFile(std::string_view name, Input bytes);

}  // namespace fuzz
