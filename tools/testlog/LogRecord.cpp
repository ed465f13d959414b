/*
 * Turns a matrix's row and column indices into the labels the log writes, compares records by
 * content alone, and works out how Test2 ended from its verdict, matrix and reason.
 */
#include "tools/testlog/LogRecord.h"

#include <charconv>
#include <iterator>

namespace testlog {
namespace {

// "Rx[07]": the index counted from 1, at least two digits.
std::string Label(bool rx, std::size_t index) {
    char text[32] = {rx ? 'R' : 'T', 'x', '[', '0'};
    const std::size_t number = index + 1;
    // Single-digit numbers are written after the '0' pad and longer ones over it, so index 6 gives
    // "Rx[07]" and index 11 gives "Rx[12]"; the last byte is kept free for ']'.
    char* end = std::to_chars(text + (number < 10 ? 4 : 3), std::end(text) - 1, number).ptr;
    *end++ = ']';
    return std::string(text, end);
}

}  // namespace

std::string MutualMatrix::RowLabel(std::size_t row) const { return Label(wideLayout, row); }

std::string MutualMatrix::ColumnLabel(std::size_t column) const {
    const auto channels = static_cast<std::size_t>(channelCount);
    if (column == channels) return "Sys Stray";
    if (column == channels + 1) return "IC Stray";
    return Label(!wideLayout, column);
}

bool LogRecord::SameContent(const LogRecord& other) const {
    return model == other.model && version == other.version && test1 == other.test1 && test2 == other.test2;
}

Test2Outcome LogRecord::Outcome() const {
    if (test2.verdict == Verdict::NotReached) return Test2Outcome::NotReached;
    if (!test2.matrix && test2.notAnalysed.empty()) return Test2Outcome::Interrupted;
    // A written Pass counts only with a matrix, so Pass with only a not-analysed reason gives
    // Fail.
    return test2.verdict == Verdict::Pass && test2.matrix ? Test2Outcome::Pass : Test2Outcome::Fail;
}

}  // namespace testlog
