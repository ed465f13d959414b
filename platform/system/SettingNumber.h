#pragma once
// The number conversion of the settings files: a decimal floating-point number after
// leading white space, read up to the first character that does not fit, then
// truncated toward zero to 32 bits. Text without digits gives 0, and so does
// hexadecimal notation ("0x10" reads as the 0 before the 'x'), "inf" and "nan".
// Values beyond the 32-bit range saturate.
#include <cstdint>
#include <string_view>

namespace platform {

int32_t ParseSettingNumber(std::string_view text);

}  // namespace platform
