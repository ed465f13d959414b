#pragma once
// Reads one line of a test log from left to right: fixed texts, and numbers written
// exactly as the calibration tool writes them. The first mismatch ends the scan and is
// kept with its column, and with whether the line merely ended too early, which tells a
// line cut off at the end of a file from one that is wrong.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace testlog {

// "%d", or "%02d": at least two digits, so 5 is "05" and -3 stays "-3".
enum class NumberStyle { Plain, TwoDigits };

struct ScanFailure {
    int column = 0;  // counted from 1
    std::string message;
    bool ranOut = false;  // the line ends where more was expected
};

class CLineScanner {
public:
    explicit CLineScanner(std::string_view line) : line(line) {}

    // Fails unless `text` comes next.
    bool Literal(std::string_view text) { return TryLiteral(text) || FailLiteral(text); }
    // Takes `text` when it comes next; never fails.
    bool TryLiteral(std::string_view text) {
        if (failed || !StartsWith(text)) return false;
        position += text.size();
        return true;
    }
    bool StartsWith(std::string_view text) const {
        if (line.size() - position < text.size()) return false;
        // The texts are a few bytes long: compared in place, not by a call.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (line[position + i] != text[i]) return false;
        return true;
    }
    // Takes the first of `options` that comes next and returns its index; fails with -1.
    int Choice(std::initializer_list<std::string_view> options);
    // A number within low..high written in `style`.
    bool Number(NumberStyle style, int low, int high, int& value) {
        return ShortNumber(style, low, high, value) || AnyNumber(style, low, high, value);
    }
    // A label number that must be `wanted`; `what` names it in the message.
    bool NumberInSequence(NumberStyle style, int wanted, std::string_view what);
    // Takes the rest of the line.
    std::string_view Rest();
    // What is still to be read, for a caller that reads it itself and then takes `count`
    // bytes of it.
    std::string_view Unread() const { return failed ? std::string_view() : line.substr(position); }
    void Take(std::size_t count) { position += std::min(count, line.size() - position); }
    // Fails unless the whole line has been read.
    bool End();
    // Fails at the current position; at the end of the line that counts as running out.
    bool Fail(std::string message);
    bool FailAt(std::size_t at, std::string message, bool ranOut);

    bool AtEnd() const { return position == line.size(); }
    std::size_t Position() const { return position; }
    bool Failed() const { return failed; }
    const ScanFailure& Failure() const { return failure; }
    // The text at `at` quoted for a message, cut short and with unprintable bytes escaped.
    std::string Found(std::size_t at) const;

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsAlphanumeric(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    // The `digits` of `value` (its sign apart) are as the tool writes them: no leading zero,
    // but "%02d" pads 0 to 9 to two digits ("-3" is two wide already); never "-0".
    static bool WrittenAsTheLogWrites(NumberStyle style, std::string_view digits, bool negative, long long value) {
        if (negative) return digits.front() != '0';
        if (style == NumberStyle::TwoDigits && value < 10) return digits.size() == 2;
        return digits.size() == 1 || digits.front() != '0';
    }

    // The tool's numbers have a few digits: such a number, well written, is taken here in
    // place, as it is nearly every value of a log. False leaves any other to AnyNumber().
    bool ShortNumber(NumberStyle style, int low, int high, int& value) {
        constexpr std::size_t kShortDigits = 5;  // so that the value fits an int
        if (failed) return false;
        const char* const first = line.data() + position;
        const char* const last = line.data() + line.size();
        const bool negative = first < last && *first == '-';
        const char* const digits = first + negative;
        // One digit more than a short number has, to tell a longer one.
        const char* const stop = digits + std::min(kShortDigits + 1, static_cast<std::size_t>(last - digits));
        const char* end = digits;
        int parsed = 0;
        while (end < stop && IsDigit(*end)) parsed = parsed * 10 + (*end++ - '0');
        if (negative) parsed = -parsed;
        // "1x8" or "1.5" is no number, rather than a "1" followed by something else.
        if (end == digits || end - digits > static_cast<std::ptrdiff_t>(kShortDigits) ||
            (end < last && (IsAlphanumeric(*end) || *end == '.')) || parsed < low || parsed > high ||
            !WrittenAsTheLogWrites(style, std::string_view(digits, static_cast<std::size_t>(end - digits)), negative,
                                   parsed))
            return false;
        position = static_cast<std::size_t>(end - line.data());
        value = parsed;
        return true;
    }
    // Reads the number with std::from_chars, or fails saying what is wrong with it.
    bool AnyNumber(NumberStyle style, int low, int high, int& value);
    bool FailLiteral(std::string_view text);
    bool FailNumber(std::size_t start, NumberStyle style, int low, int high);

    std::string_view line;
    std::size_t position = 0;
    bool failed = false;
    ScanFailure failure;
};

// `text` in double quotes with bytes outside printable ASCII written as \xNN.
std::string Quoted(std::string_view text);

}  // namespace testlog
