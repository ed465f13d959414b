// The work of a mutual test's done callback on the largest supported panel (86 channels,
// 89 reported rows): records into the grid, the analysis and the rendered section.
// Prints the time per run at the end; it should stay far below a millisecond.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calibration/run/Attempts.h"
#include "calibration/run/Limits.h"
#include "calibration/run/TestLog.h"

namespace {

using namespace calibration;

// A run on the largest panel. `marked`: values spread around the band so that many
// cells carry deviation annotations or stars (the longest text); otherwise a passing panel.
std::unique_ptr<RunData> LargestPanel(bool marked) {
    auto run = std::make_unique<RunData>();
    run->columnCount = kMaxColumns;
    run->rowCount = kMaxReportedRows;
    run->wideLayout = false;
    run->paramWords[0xC2 - kFirstParameter] = 10 << 8;
    run->paramWords[0xC3 - kFirstParameter] = 20 << 8;
    run->paramWords[0x8B - kFirstParameter] = 100 << 8;
    ApplyTolerances(*run);
    for (int r = 0; r < kMaxReportedRows; ++r) {
        for (int k = 0; k < kMaxColumns + 2; ++k) {
            int value = k == kMaxColumns + 1 ? 127 : k == kMaxColumns ? 130 : 128;
            if (marked) value = 20 + (k * 37 + r * 11) % 220;
            TestRecord record;
            record.kind = kMutualRecord;
            record.indexA = static_cast<uint16_t>(k);
            record.indexB = static_cast<uint16_t>(r);
            record.value = static_cast<int16_t>(value);
            run->mutualTest.records.push_back(record);
        }
    }
    return run;
}

void MutualAttempt(benchmark::State& state, bool marked) {
    auto run = LargestPanel(marked);
    for (auto _ : state) {
        FinishMutualAttempt(*run);  // the grid filled and analysed, the section rendered
        benchmark::DoNotOptimize(run->mutualTest.logText.data());
    }
    state.counters["failures"] = run->mutualTest.failCount;
    state.counters["text_bytes"] = static_cast<double>(run->mutualTest.logText.size());
}

void RenderOnly(benchmark::State& state, bool marked) {
    auto run = LargestPanel(marked);
    FinishMutualAttempt(*run);
    for (auto _ : state) {
        std::string section = RenderMutualSection(*run);
        benchmark::DoNotOptimize(section.data());
    }
}

void BM_MutualAttempt86x89Passing(benchmark::State& state) { MutualAttempt(state, false); }
void BM_MutualAttempt86x89Marked(benchmark::State& state) { MutualAttempt(state, true); }
void BM_RenderMutualSection86x89Passing(benchmark::State& state) { RenderOnly(state, false); }
void BM_RenderMutualSection86x89Marked(benchmark::State& state) { RenderOnly(state, true); }

BENCHMARK(BM_MutualAttempt86x89Passing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MutualAttempt86x89Marked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMutualSection86x89Passing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMutualSection86x89Marked)->Unit(benchmark::kMicrosecond);

// Console output as usual, then one line per attempt benchmark with its time per run.
class PerRunReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();  // in the run's unit (us)
        ConsoleReporter::ReportRuns(runs);
    }

    void Print() const {
        for (const auto& [name, micros] : times)
            if (name.rfind("BM_MutualAttempt", 0) == 0)
                std::printf("%s: %.1f us per run (fill + analyse + render; goal: far below 1000 us)\n", name.c_str(),
                            micros);
    }

private:
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PerRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Print();
    benchmark::Shutdown();
    return 0;
}
