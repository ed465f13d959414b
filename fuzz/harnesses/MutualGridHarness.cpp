// The calibration tool's side of the panel tests: every report read into a TestRecord,
// the short-test judging, the mutual grid filled and analysed, the log record built.
// Whatever the reports and channel counts, exactly the records inside the grid land in
// it, marks stay on the analysed rows and columns, nothing else of the run data changes,
// and the log viewer reads the record the tool writes.
#include <memory>
#include <tuple>

#include "calibration/run/Limits.h"
#include "calibration/run/MutualAnalysis.h"
#include "calibration/run/TestLog.h"
#include "calibration/run/TestRecords.h"
#include "fuzz/harnesses/Check.h"
#include "fuzz/harnesses/Harnesses.h"
#include "fuzz/harnesses/MutualInput.h"
#include "tools/testlog/LogReader.h"

namespace fuzz {
namespace {

using namespace calibration;

void SetParameterHigh(RunData& run, uint16_t index, uint8_t high)
{
    run.paramWords[index - kFirstParameter] = static_cast<uint16_t>(high << 8);
}

// The run data the judging, the grid filling and the analysis must all leave alone.
auto Unowned(const RunData& run)
{
    return std::tie(run.state, run.statusText, run.columnCount, run.rowCount, run.wideLayout, run.modelText,
                    run.versionText, run.paramWords, run.channelTolerance, run.strayTolerance, run.rangeLow,
                    run.rangeHigh, run.strayLow, run.strayHigh, run.shortLimit, run.shortRetries, run.mutualRetries,
                    run.shortDone, run.mutualDone, run.shortRecords, run.mutualRecords, run.countdown, run.logPath);
}

// What the analysis owns; filling the grid leaves it alone.
auto AnalysisOwned(const RunData& run)
{
    const MarkGrid& marks = run.markGrid;
    return std::tie(marks.cell, marks.rowSum, marks.icStray, marks.spread, marks.spreadValue, run.mutualLogText,
                    run.mutualFailCount);
}

void CheckGrid(const RunData& run)
{
    Grid<int16_t> values{};
    Grid<bool> reported{};
    for (const TestRecord& record : run.mutualRecords) {
        const int column = record.indexA & 0xFF, row = record.indexB & 0xFF;
        if (column < kGridSize && row < kGridSize) {
            values[column][row] = record.value;
            reported[column][row] = true;
        }
    }
    Check(run.mutualGrid == values && run.mutualReported == reported,
          "the grid holds other values than the records inside it");
}

void CheckMarks(const RunData& run)
{
    const bool analysed = MutualCountsSupported(run);
    const int columns = analysed ? run.columnCount : 0;
    const int rows = analysed ? run.rowCount - 1 : 0;
    const MarkGrid& marks = run.markGrid;
    for (int r = 0; r < kGridSize; ++r) {
        if (r < rows)
            continue;
        Check(marks.rowSum[r] == 0 && !marks.icStray[r], "a row that is not analysed is marked");
        for (int c = 0; c < kGridSize; ++c)
            Check(marks.cell[c][r] == 0, "a cell of a row that is not analysed is marked");
    }
    for (int c = columns; c < kGridSize; ++c)
        for (int r = 0; r < kGridSize; ++r)
            Check(marks.cell[c][r] == 0, "a cell outside the channel columns is marked");
    Check(analysed || run.mutualFailCount > 0, "channel counts that cannot be analysed passed");
}

void CheckLogReadsBack(const RunData& run)
{
    const testlog::TestLog log = testlog::ReadTestLog(BuildLogRecord(run));
    Check(!log.error && log.records.size() == 1, "the log viewer cannot read the record the tool wrote");
    const testlog::LogRecord& record = log.records.front();
    const testlog::Verdict mutualVerdict = run.mutualFailCount == 0 ? testlog::Verdict::Pass : testlog::Verdict::Fail;
    Check(record.test2.verdict == mutualVerdict, "the log viewer reads another Test2 verdict");
    if (MutualCountsSupported(run))
        Check(record.test2.matrix && static_cast<int>(record.test2.matrix->rows.size()) == run.rowCount - 1 &&
                  record.test2.matrix->channelCount == run.columnCount,
              "the log viewer reads another matrix than the tool wrote");
}

}  // namespace

void MutualGrid(Input input)
{
    const MutualInput split = SplitMutualInput(input);
    auto run = std::make_unique<RunData>();  // alone on the heap: a write past it is caught
    run->modelText = "R3503-66";
    run->versionText = "03_T1";
    run->columnCount = split.setting.columnCount;
    run->rowCount = split.setting.rowCount;
    run->wideLayout = run->columnCount > run->rowCount;
    SetParameterHigh(*run, 0x8B, split.setting.rowSumLimit);
    SetParameterHigh(*run, 0xB6, split.setting.spreadLimit);
    SetParameterHigh(*run, 0xC2, split.setting.channelTolerance);
    SetParameterHigh(*run, 0xC3, split.setting.strayTolerance);
    ApplyTolerances(*run);
    for (const Report& report : split.reports) {
        run->shortRecords.push_back(ReadTestRecord(kShortRecord, report.data()));
        run->mutualRecords.push_back(ReadTestRecord(kMutualRecord, report.data()));
    }
    run->shortDone = run->mutualDone = true;
    const auto before = std::make_unique<RunData>(*run);

    JudgeShortRecords(*run);
    FillMutualGrid(*run);
    Check(Unowned(*run) == Unowned(*before) && AnalysisOwned(*run) == AnalysisOwned(*before),
          "the judging or the grid filling changed other run data");
    CheckGrid(*run);
    const auto filled = std::make_unique<RunData>(*run);
    AnalyseMutualData(*run);
    Check(Unowned(*run) == Unowned(*before) && run->mutualGrid == filled->mutualGrid &&
              run->mutualReported == filled->mutualReported,
          "the analysis changed other run data or the grid");
    CheckMarks(*run);
    CheckLogReadsBack(*run);
}

}  // namespace fuzz
