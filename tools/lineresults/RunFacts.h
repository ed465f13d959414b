#pragma once
// What the line results keep of one run's record: its judgement, the layout of its mutual
// grid and its IC stray. Plain code over the log reader's records, without a database.
#include <optional>
#include <string>
#include <string_view>

#include "tools/testlog/LogRecord.h"
#include "tools/testlog/RunJudgement.h"

namespace lineresults {

using testlog::Cause;
using testlog::CauseName;

struct IcStraySummary {
    double mean = 0;
    int minimum = 0;
    int maximum = 0;
};

struct RunFacts {
    testlog::Judgement judgement;
    std::string layout;  // LayoutName of the matrix; empty without one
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

// The record is complete in the log reader's eyes but, when nothing follows it in the data,
// may be the front of one still being written: it ends on a Test2 verdict with nothing
// after it, which the calibration tool never writes alone.
bool MayBeUnfinished(const testlog::LogRecord& record);

// "2026-12-13 09:05:35" from "TervexHWCalibration-20261213-090535.csv": the time of the
// click on Run that named the file; nothing for a name of another form.
std::optional<std::string> RunTimeFromFileName(std::string_view fileName);

}  // namespace lineresults
