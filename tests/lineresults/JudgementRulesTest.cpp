// How a run is judged, rule by rule, on small records the calibration tool's own test
// logic writes for a panel with the simulator's faults; and summary and the report show
// the same counts for each.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/lineresults/LineFigures.h"
#include "tests/lineresults/ToolRunner.h"
#include "tools/linegen/SyntheticLine.h"
#include "tools/testlog/LogReader.h"
#include "tools/testlog/RunJudgement.h"

namespace lineresults::test {
namespace {

using testlog::Cause;
using K = sim::PanelFaultKind;

// A panel of 12 columns and 6 rows: the log shows rows Rx[01] to Rx[05] and columns Tx[01] to Tx[12].
constexpr int kRows = 6, kColumns = 12;

struct Rule {
    const char* name;
    std::vector<sim::PanelFault> faults;
    std::vector<std::pair<Cause, std::string>> findings;  // (cause, detail) in the record's order
};

const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules = {
        {"open-column", {{K::OpenColumn, 5}}, {{Cause::OpenLine, "Tx[05] (whole column)"}}},
        {"open-row", {{K::OpenRow, 2}}, {{Cause::OpenLine, "Rx[02] (whole row)"}}},
        {"all-open",
         {{K::OpenRow, 1}, {K::OpenRow, 2}, {K::OpenRow, 3}, {K::OpenRow, 4}, {K::OpenRow, 5}, {K::OpenRow, 6}},
         {{Cause::OpenLine, "Rx[01] (whole row)"},
          {Cause::OpenLine, "Rx[02] (whole row)"},
          {Cause::OpenLine, "Rx[03] (whole row)"},
          {Cause::OpenLine, "Rx[04] (whole row)"},
          {Cause::OpenLine, "Rx[05] (whole row)"}}},
        {"noisy-row-and-open-column",
         {{K::OpenColumn, 5}, {K::NoisyRow, 2}},
         {{Cause::OpenLine, "Tx[05] (whole column)"}, {Cause::DeviationSum, "Rx[02]"}}},
        {"noisy-row", {{K::NoisyRow, 2}}, {{Cause::DeviationSum, "Rx[02]"}}},
        {"cell", {{K::Cell, 2, 7}}, {{Cause::Test2Cell, "Rx[02] Tx[07]"}}},
        {"spread", {{K::StraySpread, 2}}, {{Cause::Spread, "Rx[02]"}}},
        {"stray-out-of-band", {{K::StrayOutOfBand, 3}}, {{Cause::Spread, "Rx[03]"}}},
        {"two-strays-out-of-band",
         {{K::StrayOutOfBand, 1}, {K::StrayOutOfBand, 4}},
         {{Cause::IcStray, "Rx[04]"}, {Cause::Spread, "Rx[01]"}}},
        {"shorted-pair", {{K::Pair, 3}}, {{Cause::Test1Pair, "Tx 3 - Tx 4"}}},
    };
    return rules;
}

std::string RecordOf(const Rule& rule) {
    std::string record;
    EXPECT_TRUE(linegen::PanelRecord(kRows, kColumns, rule.faults, record)) << record;
    return record;
}

TEST(JudgementRules, EachRuleNamesTheRealCauseAndFoldsItsKnockOnMarks) {
    for (const Rule& rule : Rules()) {
        SCOPED_TRACE(rule.name);
        const std::string record = RecordOf(rule);
        const testlog::TestLog log = testlog::ReadTestLog(record);
        ASSERT_FALSE(log.error) << record;
        ASSERT_EQ(log.records.size(), 1u);
        const testlog::Judgement judgement = testlog::JudgeRun(log.records[0]);
        std::vector<std::pair<Cause, std::string>> found;
        for (const testlog::Finding& finding : judgement.findings) found.emplace_back(finding.cause, finding.detail);
        EXPECT_FALSE(judgement.passed);
        EXPECT_EQ(found, rule.findings) << record;
    }
}

// Each rule's record alone in a station folder: summary and the report count its causes
// alike, and an open column or a spread is one cause in both.
TEST(JudgementRules, SummaryAndReportCountEachRuleAlike) {
    const auto scratch = std::filesystem::path(ScratchRoot()) / "judgement rules";
    std::filesystem::remove_all(scratch);
    for (const Rule& rule : Rules()) {
        SCOPED_TRACE(rule.name);
        const std::string station = (scratch / rule.name).string();
        std::filesystem::create_directories(station);
        WriteFile(station + "/TervexHWCalibration-20261201-080000.csv", RecordOf(rule));
        const FiguresBothWays figures = FiguresOfFolders({station}, (scratch / (std::string(rule.name) + " tools")).string());
        EXPECT_EQ(figures.error, "");
        EXPECT_EQ(figures.summary, figures.report) << "summary:\n" << figures.summary << "report:\n" << figures.report;
        EXPECT_EQ(figures.summary.overall, (RunFigures{1, 0, 1, "0 %"}));
        std::size_t causes = 0;
        for (const auto& [cause, counts] : figures.report.causes) causes += counts.showingRuns > 0;
        EXPECT_EQ(causes, rule.name == std::string("noisy-row-and-open-column") || rule.name == std::string("two-strays-out-of-band") ? 2u : 1u)
            << figures.report;
    }
}

}  // namespace
}  // namespace lineresults::test
