/*
 * Holds the message-making and slower reading paths of CLineScanner. FailAt records only the first
 * failure, and every reading method returns at once once `failed` is set. A chain of calls can
 * therefore run on after a mismatch without moving the position or replacing the first message.
 * Written rebuilds how the log prints a number so that messages can show the expected form.
 */
#include "tools/testlog/LineScanner.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <limits>
#include <system_error>

namespace testlog {
namespace {

constexpr std::size_t kExcerpt = 16;  // bytes of the found text a message quotes
constexpr std::size_t kMaxDigits = 10;

// `value` as the tool writes it, "%lld" or "%02lld".
std::string Written(NumberStyle style, long long value) {
    // The 24 bytes hold a padding '0' plus any long long, which is at most 20 characters with its
    // sign.
    char text[24];
    char* at = text;
    // Only 0 to 9 gain a leading zero; negatives are written as they are, so -3 stays "-3".
    if (style == NumberStyle::TwoDigits && value >= 0 && value < 10) *at++ = '0';
    return std::string(text, std::to_chars(at, std::end(text), value).ptr);
}

}  // namespace

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Quote and backslash are escaped as well, so the quoted text cannot be misread. A tab
        // becomes \x09.
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string CLineScanner::Found(std::size_t at) const {
    if (at >= line.size()) return "the end of the line";
    const std::string_view rest = line.substr(at);
    // Text longer than kExcerpt bytes is cut to its first 16 bytes and marked with "...".
    return rest.size() > kExcerpt ? Quoted(rest.substr(0, kExcerpt)) + "..." : Quoted(rest);
}

bool CLineScanner::FailAt(std::size_t at, std::string message, bool ranOut) {
    // Always returns false, so callers can write `return FailAt(...)`. A later failure leaves the
    // first one in place.
    if (failed) return false;
    failed = true;
    failure.column = static_cast<int>(at) + 1;
    failure.message = std::move(message);
    failure.ranOut = ranOut;
    return false;
}

bool CLineScanner::Fail(std::string message) { return FailAt(position, std::move(message), AtEnd()); }

bool CLineScanner::FailLiteral(std::string_view text) {
    const std::string_view rest = line.substr(position);
    // The scan counts as running out when what is left is a proper start of `text`. For example,
    // "Fa" at the end of the line when "Fail" was wanted, or nothing left at all.
    return FailAt(position, "expected " + Quoted(text) + ", found " + Found(position),
                  rest.size() < text.size() && text.starts_with(rest));
}

int CLineScanner::Choice(std::initializer_list<std::string_view> options) {
    if (failed) return -1;
    int index = 0;
    for (const std::string_view option : options) {
        // Options are tried in order, so an option listed before a longer one that starts the same
        // way wins.
        if (TryLiteral(option)) return index;
        ++index;
    }
    const std::string_view rest = line.substr(position);
    std::string expected;
    bool ranOut = false;
    for (const std::string_view option : options) {
        expected += (expected.empty() ? "" : " or ") + Quoted(option);
        // The scan ran out if the rest of the line could still have grown into any one of the
        // options.
        ranOut = ranOut || (rest.size() < option.size() && option.starts_with(rest));
    }
    FailAt(position, "expected " + expected + ", found " + Found(position), ranOut);
    return -1;
}

bool CLineScanner::AnyNumber(NumberStyle style, int low, int high, int& value) {
    if (failed) return false;
    const char* const first = line.data() + position;
    const char* const last = line.data() + line.size();
    int parsed = 0;
    // Reached only when ShortNumber declined. from_chars reports an int overflow as an error
    // rather than wrapping.
    const auto [end, problem] = std::from_chars(first, last, parsed);
    const bool negative = first < last && *first == '-';
    const std::string_view digits(first + negative, static_cast<std::size_t>(end - first) - negative);
    // "1x8" or "1.5" is no number, rather than a "1" followed by something else.
    const bool glued = end < last && (IsAlphanumeric(*end) || *end == '.');
    if (problem != std::errc{} || glued || digits.size() > kMaxDigits || parsed < low || parsed > high ||
        !WrittenAsTheLogWrites(style, digits, negative, parsed))
        return FailNumber(position, style, low, high);
    position = static_cast<std::size_t>(end - line.data());
    value = parsed;
    return true;
}

// Says what is wrong with the number at `start`, which Number() did not take.
[[gnu::cold]] bool CLineScanner::FailNumber(std::size_t start, NumberStyle style, int low, int high) {
    // Rescans the token by hand rather than trusting from_chars, so it can tell "no number", "out
    // of range" and "badly written" apart.
    std::size_t end = start;
    if (end < line.size() && line[end] == '-') ++end;
    const std::size_t digits = end;
    while (end < line.size() && IsDigit(line[end])) ++end;
    const bool toLineEnd = end == line.size();
    const bool glued = !toLineEnd && (IsAlphanumeric(line[end]) || line[end] == '.');
    // A bare "-" at the end of the line counts as running out. "1x8" does not.
    if (end == digits || glued) return FailAt(start, "expected a number, found " + Found(start), toLineEnd);

    const std::string_view token = line.substr(start, end - start);
    long long parsed = 0;
    // Only tokens of at most 10 digits are parsed, which always fit a long long. Longer ones go
    // straight to the out-of-range message.
    if (end - digits <= kMaxDigits) std::from_chars(line.data() + digits, line.data() + end, parsed);
    if (token.front() == '-') parsed = -parsed;
    if (end - digits > kMaxDigits || parsed < low || parsed > high)
        return FailAt(start, "number " + Quoted(token) + " is out of range (" + std::to_string(low) + " to " +
                                 std::to_string(high) + ")",
                      false);
    // For example, "007" read Plain within 0 to 100 parses to 7 and is reported as not written
    // like "7".
    return FailAt(start,
                  "number " + Quoted(token) + " is not written as the log writes it, " + Quoted(Written(style, parsed)),
                  toLineEnd);
}

bool CLineScanner::NumberInSequence(NumberStyle style, int wanted, std::string_view what) {
    const std::size_t start = position;
    int value = 0;
    // Reads with the full int range, so any well-written number passes and only its value is
    // checked.
    if (!Number(style, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value)) return false;
    if (value == wanted) return true;
    // The failure points at the start of the number, even though the position has already moved
    // past it.
    return FailAt(start,
                  std::string(what) + " " + Written(style, value) + " is out of sequence: expected " +
                      Written(style, wanted),
                  false);
}

std::string_view CLineScanner::Rest() {
    if (failed) return {};
    const std::string_view rest = line.substr(position);
    position = line.size();
    return rest;
}

bool CLineScanner::End() {
    if (failed) return false;
    // When text is left over, Fail is called away from the line end, so ranOut stays false.
    return AtEnd() || Fail("unexpected text at the end of the line: " + Found(position));
}

}  // namespace testlog
