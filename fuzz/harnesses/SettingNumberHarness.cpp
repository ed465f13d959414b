// The number conversion of the settings file, against the C library's own reading of a
// decimal number. Hexadecimal notation, "inf" and "nan" read 0; a decimal number reads
// as its value truncated toward zero, saturated to the signed 32-bit range.
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "fuzz/harnesses/Check.h"
#include "fuzz/harnesses/Harnesses.h"
#include "platform/system/SettingNumber.h"

namespace fuzz {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Up to this many mantissa digits a long double holds the number closely enough that
// its truncation is exact (values beyond 2^31 saturate anyway).
constexpr int kExactDigits = 17;

struct Shape {
    bool decimal = false;  // a digit, or a point and a digit, after blanks and sign
    bool hexadecimal = false;
    int mantissaDigits = 0;
};

Shape ShapeOf(std::string_view text)
{
    Shape shape;
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::string_view number = text.substr(i);
    shape.hexadecimal = number.size() >= 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X');
    shape.decimal = !number.empty() && (IsDigit(number[0]) || (number.size() >= 2 && number[0] == '.' && IsDigit(number[1])));
    bool point = false;
    for (char c : number) {
        if (IsDigit(c))
            ++shape.mantissaDigits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    return shape;
}

int32_t Expected(const std::string& text)
{
    const long double value = std::strtold(text.c_str(), nullptr);
    if (value >= 2147483648.0L)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0L)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::trunc(value));
}

}  // namespace

void SettingNumber(Input input)
{
    static const bool cLocale = std::setlocale(LC_NUMERIC, "C") != nullptr;
    Check(cLocale, "no C locale");
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    const int32_t read = platform::ParseSettingNumber(text);
    const Shape shape = ShapeOf(text);
    if (shape.hexadecimal || !shape.decimal) {
        Check(read == 0, "hexadecimal notation or text without a number did not read 0");
        return;
    }
    // strtold stops at a NUL byte; so does the conversion, at a character that does not fit.
    if (shape.mantissaDigits <= kExactDigits)
        Check(read == Expected(std::string(text.substr(0, text.find('\0')))), "a decimal number read wrong");
}

}  // namespace fuzz
