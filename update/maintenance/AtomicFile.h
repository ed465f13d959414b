#pragma once
// Writing a file so that it is either there whole or not changed at all: the data goes
// to a temporary file beside it, is flushed to the disk, and then takes the name in
// one rename. A crash or a full disk never leaves a half-written file under the name.
#include <cstdint>
#include <span>
#include <string>

namespace maintenance {

// Replaces (or creates) `path` with `data`. Returns false, leaving `path` as it was
// and no temporary file behind, when any step fails.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> data);

}  // namespace maintenance
