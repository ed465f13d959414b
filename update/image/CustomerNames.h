#pragma once
// Names of the controller maker's customers by the customer code of an image header.
#include <array>
#include <string_view>

namespace image {

inline constexpr int kCustomerCount = 131;

extern const std::array<std::string_view, kCustomerCount> CustomerNameTable;

// The name for a code 0..130; an empty text for any other code.
std::string_view CustomerName(int code);

}  // namespace image
