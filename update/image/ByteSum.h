#pragma once
// Additive byte sums, the check values of the image formats.
#include <cstddef>
#include <cstdint>

namespace image {

// start plus each byte (0..255), modulo 2^32.
std::uint32_t AddBytes(std::uint32_t start, const void* bytes, std::size_t count);

}  // namespace image
