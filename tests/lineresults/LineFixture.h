#pragma once
// A test's own folder (its path holds a blank), station folders in it, records made by the
// calibration tool's own log rendering, and the results database under test.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/lineresults/Backend.h"
#include "tests/lineresults/ToolRunner.h"
#include "tools/linegen/SyntheticLine.h"

namespace lineresults::test {

class LineTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    // A station folder in the test's folder, made if missing.
    std::string Station(const std::string& name) const;
    // The record of a run with `fault`, as the tool writes it.
    std::string Record(linegen::RunFault fault = linegen::RunFault::None);
    // "TervexHWCalibration-20261201-0800SS.csv" for run `run` of a station.
    static std::string LogName(int run);

    // A synthetic line in the test's folder/line: every fault at `rate`, the stations'
    // folders station-01 ... Returns what was generated.
    linegen::LineCounts WriteSyntheticLine(linegen::LineShape shape, double rate);
    std::string Line() const { return folder + "/line"; }

    // collect with `options` into the test's database.
    ToolRun Collect(const std::vector<std::string>& folders, const std::vector<std::string>& options = {});
    // One collect per share of folders into the test's database, all started at once.
    std::vector<ToolRun> CollectAtOnce(const std::vector<std::vector<std::string>>& shares);
    int64_t Count(const std::string& statement) const { return QueryNumber(db, statement); }

    std::string folder;
    std::string db;
    std::mt19937_64 random{7};
};

}  // namespace lineresults::test
