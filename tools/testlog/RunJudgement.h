#pragma once
// A run judged once, from its record: its verdict, its main cause and every (cause,
// detail) the record shows, named from one list. Whatever says why runs failed (show,
// summary, collect, the report) formats what JudgeRun returns and judges nothing itself.
//
// A mark the log shows only because of another one is folded into that one's cause: the
// values of an open row or column are the line, not values; a row's deviation sum that
// comes from values out of range (an open column crosses every row) belongs to them; the
// star of a row at the far end of a failed IC stray spread belongs to the spread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/testlog/LogRecord.h"

namespace testlog {

// Why a run failed, in the order in which they take precedence as its main cause.
enum class Cause {
    DeviceLost,       // Test1 passed, then Test2 has no verdict or was cut off before its analysis
    BeforeTest1,      // neither test reached: a failed firmware check or calibration, or the
                      // controller lost before Test1 ended; the log cannot tell which
    Test1Pair,        // a channel pair logged FAIL
    Test1NotAnalysed, // Test1 failed with no pair logged FAIL: its attempt did not end, was refused
    Test2NotAnalysed, // Test2 failed without a matrix to judge (or with nothing marked in it)
    OpenLine,         // a row or channel column out of range from end to end
    Test2Cell,        // a single value out of range
    IcStray,          // a starred IC stray that a failed spread does not explain: out of its band
    Spread,           // the IC strays too far apart; names the row that stands apart
    DeviationSum,     // a row over its deviation-sum limit through its own values in range
};
// Counted from the last cause; a cause added after it must take its place here.
inline constexpr int kCauseCount = static_cast<int>(Cause::DeviationSum) + 1;

// The cause's name wherever causes are named: "open row or column", "Test1 pair", ...
const char* CauseName(Cause cause);
// The cause of a name, including the names earlier versions stored in results databases.
std::optional<Cause> CauseFromName(std::string_view name);

struct Finding {
    Cause cause;
    // Where: the pair ("Tx 3 - Tx 4"), value ("Rx[03] Tx[07]"), line ("Tx[07] (whole
    // column)") or row ("Rx[03]"), or the reason a test was not analysed; empty for a
    // cause without a place. Counted over many runs.
    std::string detail;
    // What the log holds there, for people: "1890 FAIL (limit 2500)", "*250 (120)".
    std::string reading;
    bool operator==(const Finding&) const = default;
};

struct Judgement {
    bool passed = false;
    std::optional<Cause> mainCause;  // the first of the findings' causes in precedence; none for a pass
    std::vector<Finding> findings;   // in the record's order, each (cause, detail) once
};

Judgement JudgeRun(const LogRecord& record);

// "Test1 pair: Tx 3 - Tx 4, 1890 FAIL (limit 2500)": a finding in one line.
std::string FindingText(const Finding& finding);

}  // namespace testlog
