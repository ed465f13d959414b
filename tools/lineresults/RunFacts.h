#pragma once
// What the line results keep of one run's record: when and what it ran on, its verdict,
// why it failed and the values of its mutual grid. Plain code over the log reader's
// records, without a database.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/testlog/LogRecord.h"

namespace lineresults {

// Why a run failed, in the order in which they take precedence as a run's main cause.
enum class Cause {
    DeviceLost,             // the controller went while the tests ran
    FirmwareOrCalibration,  // the run ended before Test1: firmware check or calibration
    Test1Pair,              // a channel pair read as shorted
    Test1NoReading,         // Test1 failed without a failing pair: nothing was measured
    Test2NotAnalysed,       // the channel counts did not allow an analysis
    OpenLine,               // a whole row or channel column out of range
    Test2Cell,              // single cells out of range
    IcStray,                // an IC stray value out of its band
    Spread,                 // the IC stray values too far apart
    DeviationSum,           // a row's deviations from its average over the limit
};
inline constexpr int kCauseCount = 10;

// "open row or column" and the like, as the report and the database name them.
const char* CauseName(Cause cause);
std::optional<Cause> CauseFromName(std::string_view name);

struct CauseHit {
    Cause cause;
    std::string detail;  // the pair, cell, row or column; empty where there is none
    bool operator==(const CauseHit&) const = default;
};

struct IcStraySummary {
    double mean = 0;
    int minimum = 0;
    int maximum = 0;
};

struct RunFacts {
    bool passed = false;
    std::optional<Cause> mainCause;  // the first of `causes` in precedence; none for a pass
    std::vector<CauseHit> causes;    // each (cause, detail) once
    std::string layout;              // LayoutName of the matrix; empty without one
    std::optional<IcStraySummary> icStray;
};

RunFacts ExamineRun(const testlog::LogRecord& record);

// "64 Tx x 35 Rx": the channel columns and the rows of a matrix, columns first.
std::string LayoutName(const testlog::MutualMatrix& matrix);
struct LayoutShape {
    bool wideLayout = false;
    int columns = 0;
    int rows = 0;
};
std::optional<LayoutShape> ParseLayoutName(std::string_view name);

// The record is complete in the log reader's eyes but may be the front of one still being
// written: it ends the data with a Test2 verdict and nothing after it, which the
// calibration tool never writes alone.
bool MayBeUnfinished(const testlog::LogRecord& record, std::size_t dataSize);

// "2026-12-13 09:05:35" from "TervexHWCalibration-20261213-090535.csv": the time of the
// click on Run that named the file; nothing for a name of another form.
std::optional<std::string> RunTimeFromFileName(std::string_view fileName);

}  // namespace lineresults
