// The calibration tool's side of the panel tests: every report read into a TestRecord,
// the end of a short and of a mutual attempt (judging, the grid filled and analysed, the
// sections rendered), the log record built.
// Whatever the reports and channel counts, exactly the records inside the grid land in
// it, marks stay on the analysed rows and columns, nothing else of the run data changes,
// and the log viewer reads the record the tool writes.
#include <memory>
#include <tuple>

#include "calibration/run/Attempts.h"
#include "calibration/run/Limits.h"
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

// The run data the end of the attempts must leave alone: all but each test's verdict and
// section, the grid and the marks.
auto Unowned(const RunData& run)
{
    const PanelTest& shortTest = run.shortTest;
    const PanelTest& mutualTest = run.mutualTest;
    return std::tie(run.state, run.statusText, run.columnCount, run.rowCount, run.wideLayout, run.modelText,
                    run.versionText, run.paramWords, run.channelTolerance, run.strayTolerance, run.rangeLow,
                    run.rangeHigh, run.strayLow, run.strayHigh, run.shortLimit, shortTest.kind, shortTest.retries,
                    mutualTest.kind, mutualTest.retries, shortTest.done, mutualTest.done, shortTest.records,
                    mutualTest.records, run.countdown, run.logPath);
}

void CheckGrid(const RunData& run)
{
    Grid<int16_t> values{};
    Grid<bool> reported{};
    for (const TestRecord& record : run.mutualTest.records) {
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
    Check(analysed || run.mutualTest.failCount > 0, "channel counts that cannot be analysed passed");
}

void CheckLogReadsBack(const RunData& run)
{
    const testlog::TestLog log = testlog::ReadTestLog(BuildLogRecord(run));
    Check(!log.error && log.records.size() == 1, "the log viewer cannot read the record the tool wrote");
    const testlog::LogRecord& record = log.records.front();
    const testlog::Verdict mutualVerdict = run.mutualTest.failCount == 0 ? testlog::Verdict::Pass : testlog::Verdict::Fail;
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
        run->shortTest.records.push_back(ReadTestRecord(kShortRecord, report.data()));
        run->mutualTest.records.push_back(ReadTestRecord(kMutualRecord, report.data()));
    }
    run->shortTest.done = run->mutualTest.done = true;
    const auto before = std::make_unique<RunData>(*run);

    FinishShortAttempt(*run);
    FinishMutualAttempt(*run);
    Check(Unowned(*run) == Unowned(*before), "the end of the attempts changed other run data");
    CheckGrid(*run);
    CheckMarks(*run);
    CheckLogReadsBack(*run);
}

}  // namespace fuzz
