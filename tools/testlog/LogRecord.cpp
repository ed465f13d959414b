#include "tools/testlog/LogRecord.h"

#include <cstdio>

namespace testlog {
namespace {

std::string Label(bool rx, std::size_t index) {
    char text[24];
    std::snprintf(text, sizeof text, "%s[%02zu]", rx ? "Rx" : "Tx", index + 1);
    return text;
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
    return test2.verdict == Verdict::Pass && test2.matrix ? Test2Outcome::Pass : Test2Outcome::Fail;
}

}  // namespace testlog
