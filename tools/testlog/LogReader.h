#pragma once
// Reads the text of a TervexHWCalibration test log into its records. Plain code over
// bytes: whatever the input, the result is records and at most one error.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/testlog/LogRecord.h"

namespace testlog {

struct ReadError {
    int line = 0;    // counted from 1
    int column = 0;  // counted from 1; 0 when the error is about the line as a whole
    std::string message;
    // The data ends inside a record (a power loss while the tool wrote it); every
    // record before it is complete.
    bool cutShort = false;
};

struct TestLog {
    std::vector<LogRecord> records;  // the complete records before any error
    std::optional<ReadError> error;
};

// Lines end with CR LF as the tool writes them, or with LF alone.
TestLog ReadTestLog(std::string_view text);

}  // namespace testlog
