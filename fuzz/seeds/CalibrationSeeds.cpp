/*
 * Builds seeds for the mutual-grid and test-log harnesses from simulated panels. Each case runs
 * the short and the mutual test on a sim::CPanel and turns each result into a 64-byte report. The
 * mutual reports and the case's setting make a mutual_grid seed. Both report lists pass through
 * the calibration run code to give the log record that becomes a test_log seed. Further seeds
 * cover channel counts outside the grid, all records together, half of them, and a run where
 * neither test was reached.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include "calibration/run/Attempts.h"
#include "calibration/run/Limits.h"
#include "calibration/run/TestLog.h"
#include "calibration/run/TestRecords.h"
#include "device/Reports.h"
#include "fuzz/harnesses/MutualInput.h"
#include "fuzz/seeds/Seeds.h"
#include "simulator/Panel.h"

namespace fuzz::seeds {
namespace {

using namespace calibration;

// The name is the seed's file name; a fault, when present, is added to the panel before either
// test runs.
struct PanelCase {
    const char* name;
    int rows, columns;
    std::optional<sim::PanelFault> fault;
};

const PanelCase kCases[] = {
    {"wide-pass", 5, 8, std::nullopt},
    {"narrow-pass", 6, 4, std::nullopt},
    {"cell-fault", 5, 8, sim::PanelFault{sim::PanelFaultKind::Cell, 3, 4, std::nullopt}},
    {"noisy-row", 5, 8, sim::PanelFault{sim::PanelFaultKind::NoisyRow, 2, 0, std::nullopt}},
    {"stray-spread", 5, 8, sim::PanelFault{sim::PanelFaultKind::StraySpread, 4, 0, std::nullopt}},
    {"missing-cells", 4, 6, sim::PanelFault{sim::PanelFaultKind::MissingCells, 5, 0, std::nullopt}},
    {"shorted-pair", 5, 8, sim::PanelFault{sim::PanelFaultKind::Pair, 3, 0, std::nullopt}},
};

constexpr MutualSetting Setting(int rows, int columns)
{
    // Columns come first, as in MutualSetting. Every case uses the same limit bytes, 60 and 30,
    // and tolerance bytes, 10 and 10.
    return {static_cast<int8_t>(columns), static_cast<int8_t>(rows), 60, 30, 10, 10};
}

// The report the controller sends for one result, as the device library hands it on.
Report ReportOf(const sim::PanelResult& result)
{
    Report report{};
    // Stores the word low byte first: 0x1234 puts 0x34 at the offset and 0x12 after it.
    auto put = [&](std::size_t offset, uint16_t word) {
        report[offset] = static_cast<uint8_t>(word);
        report[offset + 1] = static_cast<uint8_t>(word >> 8);
    };
    put(device::kResultFirstIndexOffset, result.first);
    put(device::kResultSecondIndexOffset, result.second);
    put(device::kResultValueOffset, static_cast<uint16_t>(result.value));
    return report;
}

std::vector<Report> Reports(sim::CPanel& panel, sim::PanelTest test)
{
    std::vector<Report> reports;
    // A test that gives no run yields an empty report list.
    if (std::optional<sim::PanelRun> run = panel.Run(test))
        for (const sim::PanelResult& result : run->results)
            reports.push_back(ReportOf(result));
    return reports;
}

// What the calibration tool writes after the two tests gave these reports.
std::string LogRecordOf(const MutualSetting& setting, const std::vector<Report>& shortReports,
                        const std::vector<Report>& mutualReports)
{
    auto run = std::make_unique<RunData>();
    run->modelText = "R3503-66";
    run->versionText = "03_T1";
    run->columnCount = setting.columnCount;
    run->rowCount = setting.rowCount;
    // Wide when there are more columns than rows: the 5-row, 8-column cases are wide, and the
    // 6-row, 4-column case is not.
    run->wideLayout = run->columnCount > run->rowCount;
    // Each setting byte becomes the high byte of its parameter word, indexed from kFirstParameter;
    // 60 gives 0x3C00.
    run->paramWords[0x8B - kFirstParameter] = static_cast<uint16_t>(setting.rowSumLimit << 8);
    run->paramWords[0xB6 - kFirstParameter] = static_cast<uint16_t>(setting.spreadLimit << 8);
    run->paramWords[0xC2 - kFirstParameter] = static_cast<uint16_t>(setting.channelTolerance << 8);
    run->paramWords[0xC3 - kFirstParameter] = static_cast<uint16_t>(setting.strayTolerance << 8);
    ApplyTolerances(*run);
    for (const Report& report : shortReports)
        run->shortTest.records.push_back(ReadTestRecord(kShortRecord, report.data()));
    FinishShortAttempt(*run);
    // The mutual reports are read only when the short test found no failures; otherwise the record
    // holds the short test alone.
    if (run->shortTest.failCount == 0) {
        for (const Report& report : mutualReports)
            run->mutualTest.records.push_back(ReadTestRecord(kMutualRecord, report.data()));
        FinishMutualAttempt(*run);
    }
    return BuildLogRecord(*run);
}

}  // namespace

void WriteCalibrationSeeds(const std::filesystem::path& corpus)
{
    std::string everyRecord;
    for (const PanelCase& panelCase : kCases) {
        sim::CPanel panel(panelCase.rows, panelCase.columns);
        std::string said;
        // A fault the panel refuses stops the whole seeding with the panel's message and the case
        // name.
        if (panelCase.fault && !panel.AddFault(*panelCase.fault, said))
            throw std::runtime_error("seed " + std::string(panelCase.name) + ": " + said);
        const MutualSetting setting = Setting(panelCase.rows, panelCase.columns);
        const std::vector<Report> shortReports = Reports(panel, sim::PanelTest::Short);
        const std::vector<Report> mutualReports = Reports(panel, sim::PanelTest::Mutual);
        // The mutual_grid seed carries only the mutual reports, not the short ones.
        WriteSeed(corpus, "mutual_grid", panelCase.name, JoinMutualInput(setting, mutualReports));
        const std::string record = LogRecordOf(setting, shortReports, mutualReports);
        WriteSeed(corpus, "test_log", panelCase.name, record);
        everyRecord += record;
    }
    // Setting(100, -3) gives a column count of -3 and a row count of 100, with no reports.
    WriteSeed(corpus, "mutual_grid", "counts-beyond-the-grid", JoinMutualInput(Setting(100, -3), {}));
    WriteSeed(corpus, "test_log", "every-record", everyRecord);
    // The first half of all the records joined, so the text may end inside a record.
    WriteSeed(corpus, "test_log", "cut-short", everyRecord.substr(0, everyRecord.size() / 2));
    // Only the model and version are set, so the record has no test data.
    auto firmwareCheckFailed = std::make_unique<RunData>();  // neither test reached
    firmwareCheckFailed->modelText = "R3503-66";
    firmwareCheckFailed->versionText = "02_T9";
    WriteSeed(corpus, "test_log", "not-reached", BuildLogRecord(*firmwareCheckFailed));
}

}  // namespace fuzz::seeds
