/*
 * Gives each parameterized test its own scratch folder and results database, plus helpers that
 * make station folders, records and log names, write a synthetic line, and run collect into that
 * database. SetUp fills `folder` and `db`, which every other helper uses, and TearDown keeps the
 * folder when the test failed.
 */
#include "tests/lineresults/LineFixture.h"

#include <cstdio>
#include <filesystem>
#include <thread>

namespace lineresults::test {

void LineTest::SetUp() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterized test names hold '/'; replacing it with '_' keeps each test in one folder
    // rather than nested ones.
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const auto path = std::filesystem::path(ScratchRoot()) / name;
    // Removing first drops files left by an earlier run of the same test.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    folder = path.string();
    db = FreshDatabase(GetParam(), folder);
}

void LineTest::TearDown() {
    std::error_code ignored;
    if (!HasFailure()) std::filesystem::remove_all(folder, ignored);
}

std::string LineTest::Station(const std::string& name) const {
    const std::string path = folder + "/" + name;
    std::filesystem::create_directories(path);
    return path;
}

std::string LineTest::Record(linegen::RunFault fault) { return linegen::RunRecord(fault, random); }

std::string LineTest::LogName(int run) {
    char name[64];
    // Minutes are run / 60 and seconds run % 60, so run 75 gives "...-080115.csv"; names stay
    // distinct only below 3600 runs.
    std::snprintf(name, sizeof name, "TervexHWCalibration-20261201-08%02d%02d.csv", run / 60, run % 60);
    return name;
}

linegen::LineCounts LineTest::WriteSyntheticLine(linegen::LineShape shape, double rate) {
    // The rate is set from fault index 1 on; index 0 keeps the shape's rate.
    for (int f = 1; f < linegen::kRunFaultCount; ++f) shape.rates[static_cast<std::size_t>(f)] = rate;
    linegen::LineCounts generated;
    std::string error;
    EXPECT_TRUE(linegen::WriteLine(Line(), shape, generated, error)) << error;
    return generated;
}

ToolRun LineTest::Collect(const std::vector<std::string>& folders, const std::vector<std::string>& options) {
    std::vector<std::string> args{"collect", "--db", db};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), folders.begin(), folders.end());
    return RunTestLog(args, folder);
}

std::vector<ToolRun> LineTest::CollectAtOnce(const std::vector<std::vector<std::string>>& shares) {
    std::vector<ToolRun> runs(shares.size());
    std::vector<std::thread> collectors;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const std::string scratch = Station("collector " + std::to_string(i));
        std::vector<std::string> args{"collect", "--db", db};
        args.insert(args.end(), shares[i].begin(), shares[i].end());
        // `args` and `scratch` are copied into each thread; each thread writes only its own slot
        // of `runs`, which is sized up front so it never reallocates.
        collectors.emplace_back([&runs, i, args, scratch] { runs[i] = RunTestLog(args, scratch); });
    }
    // Every thread is joined before `runs` is returned, since the threads hold it by reference.
    for (std::thread& collector : collectors) collector.join();
    return runs;
}

}  // namespace lineresults::test
