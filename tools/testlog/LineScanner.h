#pragma once
// Reads one line of a test log from left to right: fixed texts, and numbers written
// exactly as the calibration tool writes them. The first mismatch ends the scan and is
// kept with its column, and with whether the line merely ended too early, which tells a
// line cut off at the end of a file from one that is wrong.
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
    bool Literal(std::string_view text);
    // Takes `text` when it comes next; never fails.
    bool TryLiteral(std::string_view text);
    bool StartsWith(std::string_view text) const;
    // Takes the first of `options` that comes next and returns its index; fails with -1.
    int Choice(std::initializer_list<std::string_view> options);
    // A number within low..high written in `style`.
    bool Number(NumberStyle style, int low, int high, int& value);
    // A label number that must be `wanted`; `what` names it in the message.
    bool NumberInSequence(NumberStyle style, int wanted, std::string_view what);
    // Takes the rest of the line.
    std::string_view Rest();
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
    std::string_view line;
    std::size_t position = 0;
    bool failed = false;
    ScanFailure failure;
};

// `text` in double quotes with bytes outside printable ASCII written as \xNN.
std::string Quoted(std::string_view text);

}  // namespace testlog
