// What the line results read from a record: its main cause and what else it shows, on
// records made by the calibration tool's own judging and log rendering.
#include <gtest/gtest.h>

#include <random>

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
        {RunFault::FirmwareCheck, Cause::FirmwareOrCalibration, {}},
        {RunFault::Calibration, Cause::FirmwareOrCalibration, {}},
        {RunFault::DeviceLost, Cause::DeviceLost, {}},
        {RunFault::ShortedPair, Cause::Test1Pair, {}},
        // Far above the band, the cell also pulls its row's deviation sum over the limit.
        {RunFault::Cell, Cause::Test2Cell, {Cause::DeviationSum}},
        {RunFault::OpenRow, Cause::OpenLine, {}},
        {RunFault::OpenColumn, Cause::OpenLine, {Cause::DeviationSum}},
        {RunFault::NoisyRow, Cause::DeviationSum, {}},
        // The log stars an IC stray out of its band and the rows of a failed spread alike;
        // a value out of band also fails the spread, whose stars then cover it.
        {RunFault::IcStray, Cause::Spread, {}},
        {RunFault::Spread, Cause::Spread, {}},
    };
    std::mt19937_64 random(3);
    for (const FaultCase& c : cases) {
        for (int draw = 0; draw < 5; ++draw) {
            const RunFacts facts = ExamineRun(ReadOne(linegen::RunRecord(c.fault, random)));
            SCOPED_TRACE(linegen::FaultName(c.fault));
            EXPECT_EQ(facts.passed, !c.main);
            EXPECT_EQ(facts.mainCause, c.main);
            std::vector<Cause> shown;
            for (const CauseHit& hit : facts.causes)
                if (hit.cause != c.main && std::find(shown.begin(), shown.end(), hit.cause) == shown.end())
                    shown.push_back(hit.cause);
            EXPECT_EQ(shown, c.alsoShown);
        }
    }
}

TEST(RunFacts, DetailsNameThePairCellAndLine) {
    std::mt19937_64 random(11);
    const RunFacts pair = ExamineRun(ReadOne(linegen::RunRecord(RunFault::ShortedPair, random)));
    ASSERT_EQ(pair.causes.size(), 1u);
    EXPECT_TRUE(pair.causes[0].detail.starts_with("Tx ")) << pair.causes[0].detail;
    const RunFacts cell = ExamineRun(ReadOne(linegen::RunRecord(RunFault::Cell, random)));
    EXPECT_EQ(std::count_if(cell.causes.begin(), cell.causes.end(), [](const CauseHit& h) { return h.cause == Cause::Test2Cell; }), 1);
    EXPECT_TRUE(cell.causes[0].detail.starts_with("Rx[")) << cell.causes[0].detail;
    const RunFacts column = ExamineRun(ReadOne(linegen::RunRecord(RunFault::OpenColumn, random)));
    EXPECT_EQ(column.causes[0].cause, Cause::OpenLine);
    EXPECT_TRUE(column.causes[0].detail.starts_with("Tx[")) << column.causes[0].detail;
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
