#include "platform/system/SettingNumber.h"

#include <cstdint>
#include <limits>
#include <string>

namespace platform {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Exponents are read up to this size; anything larger already decides the result.
constexpr int kExponentLimit = 100000;

}  // namespace

int32_t ParseSettingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // Mantissa digits without the point; `pointAt` counts the digits before it.
    std::string digits;
    int pointAt = 0;
    bool sawPoint = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            digits += text[i];
            if (!sawPoint) ++pointAt;
        } else if (text[i] == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
    }
    if (digits.empty()) return 0;

    // An exponent counts only with at least one digit after 'e' and its sign.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        if (j < text.size() && IsDigit(text[j])) {
            int exponent = 0;
            for (; j < text.size() && IsDigit(text[j]); ++j)
                if (exponent < kExponentLimit) exponent = exponent * 10 + (text[j] - '0');
            pointAt += negativeExponent ? -exponent : exponent;
        }
    }

    // The integer part: the digits before the point, zeros where the point lies beyond them.
    int64_t magnitude = 0;
    const int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (int k = 0; k < pointAt && magnitude <= limit; ++k)
        magnitude = magnitude * 10 + (k < static_cast<int>(digits.size()) ? digits[k] - '0' : 0);

    if (negative) return magnitude >= limit ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(-magnitude);
    return magnitude >= limit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
}

}  // namespace platform
