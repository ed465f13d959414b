// What the line results read from a record: its main cause and what else it shows, on
// records made by the calibration tool's own judging and log rendering.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "tools/linegen/SyntheticLine.h"
#include "tools/lineresults/RunFacts.h"
#include "tools/testlog/LogReader.h"

namespace lineresults {
namespace {

using linegen::RunFault;

testlog::LogRecord ReadOne(const std::string& text) {
    const testlog::TestLog log = testlog::ReadTestLog(text);
    EXPECT_FALSE(log.error) << log.error->message;
    EXPECT_EQ(log.records.size(), 1u);
    return log.records.empty() ? testlog::LogRecord{} : log.records[0];
}

struct FaultCase {
    RunFault fault;
    std::optional<Cause> main;
    std::vector<Cause> alsoShown;  // further causes the record shows beside the main one
};

TEST(RunFacts, EachPanelFaultIsReadAsItsCause) {
    const FaultCase cases[] = {
        {RunFault::None, std::nullopt, {}},
        {RunFault::FirmwareCheck, Cause::BeforeTest1, {}},
        {RunFault::Calibration, Cause::BeforeTest1, {}},
        {RunFault::DeviceLost, Cause::DeviceLost, {}},
        {RunFault::ShortedPair, Cause::Test1Pair, {}},
        // Far above the band, the cell pulls its row's deviation sum over the limit: the
        // cell's own mark, not a second cause.
        {RunFault::Cell, Cause::Test2Cell, {}},
        {RunFault::OpenRow, Cause::OpenLine, {}},
        // Every row crosses the open column, and every row's deviation sum fails with it.
        {RunFault::OpenColumn, Cause::OpenLine, {}},
        {RunFault::NoisyRow, Cause::DeviationSum, {}},
        // A value out of band also fails the spread, whose stars then cover it: the log
        // cannot tell the two apart, and the spread names the row.
        {RunFault::IcStray, Cause::Spread, {}},
        {RunFault::Spread, Cause::Spread, {}},
    };
    std::mt19937_64 random(3);
    for (const FaultCase& c : cases) {
        for (int draw = 0; draw < 5; ++draw) {
            const RunFacts facts = ExamineRun(ReadOne(linegen::RunRecord(c.fault, random)));
            const testlog::Judgement& judgement = facts.judgement;
            SCOPED_TRACE(linegen::FaultName(c.fault));
            EXPECT_EQ(judgement.passed, !c.main);
            EXPECT_EQ(judgement.mainCause, c.main);
            std::vector<Cause> shown;
            for (const testlog::Finding& finding : judgement.findings)
                if (finding.cause != c.main && std::find(shown.begin(), shown.end(), finding.cause) == shown.end())
                    shown.push_back(finding.cause);
            EXPECT_EQ(shown, c.alsoShown);
            // One place each: the pair, the cell, the line, the row.
            if (c.main && c.fault != RunFault::NoisyRow) {
                EXPECT_EQ(judgement.findings.size(), 1u);
            }
        }
    }
}

TEST(RunFacts, DetailsNameThePairCellAndLine) {
    std::mt19937_64 random(11);
    const testlog::Judgement pair = ExamineRun(ReadOne(linegen::RunRecord(RunFault::ShortedPair, random))).judgement;
    ASSERT_EQ(pair.findings.size(), 1u);
    EXPECT_TRUE(pair.findings[0].detail.starts_with("Tx ")) << pair.findings[0].detail;
    const testlog::Judgement cell = ExamineRun(ReadOne(linegen::RunRecord(RunFault::Cell, random))).judgement;
    ASSERT_EQ(cell.findings.size(), 1u);
    EXPECT_TRUE(std::regex_match(cell.findings[0].detail, std::regex(R"(Rx\[\d\d\] Tx\[\d\d\])"))) << cell.findings[0].detail;
    const RunFacts column = ExamineRun(ReadOne(linegen::RunRecord(RunFault::OpenColumn, random)));
    ASSERT_EQ(column.judgement.findings.size(), 1u);
    EXPECT_EQ(column.judgement.findings[0].cause, Cause::OpenLine);
    EXPECT_TRUE(std::regex_match(column.judgement.findings[0].detail, std::regex(R"(Tx\[\d\d\] \(whole column\))")))
        << column.judgement.findings[0].detail;
    EXPECT_EQ(column.layout, "64 Tx x 35 Rx");
    ASSERT_TRUE(column.icStray);
    EXPECT_GE(column.icStray->mean, column.icStray->minimum);
    EXPECT_LE(column.icStray->mean, column.icStray->maximum);
}

TEST(RunFacts, RunTimeComesFromTheLogsName) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"TervexHWCalibration-20261213-090535.csv", "2026-12-13 09:05:35"},
        {"TervexHWCalibration-20261313-090535.csv", std::nullopt},
        {"TervexHWCalibration-20261213-250535.csv", std::nullopt},
        {"TervexHWCalibration-2026121-3090535.csv", std::nullopt},
        {"TervexHWCalibration-20261213-09053x.csv", std::nullopt},
        {"TervexHWCalibration-20261213-090535.csv.bak", std::nullopt},
        {"copy.csv", std::nullopt},
    };
    for (const auto& [name, time] : cases) EXPECT_EQ(RunTimeFromFileName(name), time) << name;
}

TEST(RunFacts, LayoutNamesReadBack) {
    const std::pair<const char*, std::optional<LayoutShape>> cases[] = {
        {"64 Tx x 35 Rx", LayoutShape{true, 64, 35}},
        {"20 Rx x 47 Tx", LayoutShape{false, 20, 47}},
        {"64 Tx x 35 Tx", std::nullopt},
        {"0 Tx x 35 Rx", std::nullopt},
        {"87 Tx x 35 Rx", std::nullopt},
        {"64 Tx x 35 Rx extra", std::nullopt},
    };
    for (const auto& [name, shape] : cases) {
        const std::optional<LayoutShape> read = ParseLayoutName(name);
        ASSERT_EQ(read.has_value(), shape.has_value()) << name;
        if (!read) continue;
        EXPECT_EQ(read->wideLayout, shape->wideLayout) << name;
        EXPECT_EQ(read->columns, shape->columns) << name;
        EXPECT_EQ(read->rows, shape->rows) << name;
    }
}

}  // namespace
}  // namespace lineresults
