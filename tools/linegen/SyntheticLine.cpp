/*
 * Generates a synthetic production line of calibration log files. For each station and run it
 * draws a fault from the shape's rates, builds a simulated 36 x 64 panel carrying that fault and
 * an optional weak pair, runs the calibration tool's own Test1 and Test2 judging on the panel's
 * results, and writes the log record into a per-station folder under a name stamped with the run's
 * UTC time. One generator seeded from the shape drives every draw but the weak pair's readings,
 * which have their own. The caller's counts gain each file, its bytes, cut records and runs per
 * fault.
 */
#include "tools/linegen/SyntheticLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "calibration/run/Attempts.h"
#include "calibration/run/Limits.h"
#include "calibration/run/TestLog.h"
#include "calibration/run/TestRecords.h"
#include "device/Reports.h"
#include "simulator/Panel.h"
#include "simulator/Parameters.h"

namespace linegen {
namespace {

// Indexed by RunFault value: FaultName and FaultFromName both depend on this order matching the
// enumeration.
constexpr std::array<const char*, kRunFaultCount> kFaultNames = {
    "none", "firmware", "calibration", "pair", "cell", "open-row", "open-column", "noisy-row", "ic-stray", "spread",
    "device-lost"};

constexpr int kRows = 36, kColumns = 64;

// Uniform over 0 to count - 1; count must be at least 1.
int Pick(std::mt19937_64& random, int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

// The result as the controller reports it, read back the way the calibration tool reads it.
calibration::TestRecord Received(uint16_t kind, const sim::PanelResult& result) {
    // Words are stored low byte first at the device's offsets, e.g. 0x1234 puts 0x34 then 0x12, so
    // ReadTestRecord decodes them as from a real report; a negative value becomes its 16-bit
    // pattern.
    uint8_t report[64] = {};
    auto put = [&report](std::size_t offset, uint16_t word) {
        report[offset] = static_cast<uint8_t>(word);
        report[offset + 1] = static_cast<uint8_t>(word >> 8);
    };
    put(device::kResultFirstIndexOffset, result.first);
    put(device::kResultSecondIndexOffset, result.second);
    put(device::kResultValueOffset, static_cast<uint16_t>(result.value));
    return calibration::ReadTestRecord(kind, report);
}

// One attempt of each test as the tool's callbacks judge it; true when it passed.
bool ShortAttempt(calibration::RunData& run, sim::CPanel& panel) {
    // Cleared first so each attempt is judged on its own results only; a run that yields nothing
    // leaves the list empty for FinishShortAttempt.
    run.shortTest.records.clear();
    const std::optional<sim::PanelRun> test = panel.Run(sim::PanelTest::Short);
    for (const sim::PanelResult& result : test ? test->results : std::vector<sim::PanelResult>{})
        run.shortTest.records.push_back(Received(calibration::kShortRecord, result));
    calibration::FinishShortAttempt(run);
    return run.shortTest.failCount == 0;
}

bool MutualAttempt(calibration::RunData& run, sim::CPanel& panel) {
    run.mutualTest.records.clear();
    run.rowCount = static_cast<int8_t>(panel.Rows());
    run.columnCount = static_cast<int8_t>(panel.Columns());
    // With 64 columns and 36 rows this is always true for panels made here.
    run.wideLayout = run.columnCount > run.rowCount;
    const std::optional<sim::PanelRun> test = panel.Run(sim::PanelTest::Mutual);
    for (const sim::PanelResult& result : test ? test->results : std::vector<sim::PanelResult>{})
        run.mutualTest.records.push_back(Received(calibration::kMutualRecord, result));
    calibration::FinishMutualAttempt(run);
    return run.mutualTest.failCount == 0;
}

// Channels and pairs are picked counted from 0; the panel counts them from 1, as the log does.
void AddFault(sim::CPanel& panel, sim::PanelFaultKind kind, int a, int b = 0,
              std::optional<int16_t> reading = std::nullopt) {
    std::string text;
    // Positions go to the panel 1-based; on failure the panel's text is printed and the process
    // stops.
    if (panel.AddFault({kind, a + 1, b + 1, reading}, text)) return;
    std::fprintf(stderr, "tervex-linegen: a panel fault outside the panel: %s\n", text.c_str());
    std::abort();
}

sim::CPanel FaultyPanel(RunFault fault, std::mt19937_64& random, const std::optional<sim::PanelFault>& weak) {
    sim::CPanel panel(kRows, kColumns);
    if (weak) AddFault(panel, weak->kind, weak->a - 1, weak->b - 1, weak->reading);
    // 0 to 34 of 36 rows.
    const int analysedRow = Pick(random, kRows - 1);  // the last row is not analysed
    switch (fault) {
    case RunFault::ShortedPair: {
        // Any neighbour pair but the last column's, which is not judged.
        int first = Pick(random, kColumns + kRows - 2);
        // Pick gives 0 to 97; skipping 63 yields 0..62 and 64..98, i.e. pairs 1..63 and 65..99
        // once made 1-based, never pair 64, as WriteLine also requires of the weak pair.
        if (first >= kColumns - 1) ++first;
        AddFault(panel, sim::PanelFaultKind::Pair, first);
        break;
    }
    case RunFault::Cell: AddFault(panel, sim::PanelFaultKind::Cell, analysedRow, Pick(random, kColumns)); break;
    case RunFault::OpenRow: AddFault(panel, sim::PanelFaultKind::OpenRow, analysedRow); break;
    case RunFault::OpenColumn: AddFault(panel, sim::PanelFaultKind::OpenColumn, Pick(random, kColumns)); break;
    case RunFault::NoisyRow: AddFault(panel, sim::PanelFaultKind::NoisyRow, analysedRow); break;
    case RunFault::IcStray: AddFault(panel, sim::PanelFaultKind::StrayOutOfBand, analysedRow); break;
    case RunFault::Spread: AddFault(panel, sim::PanelFaultKind::StraySpread, analysedRow); break;
    // None, FirmwareCheck, Calibration and DeviceLost add no fault of their own.
    default: break;
    }
    return panel;
}

// A station's run data up to its panel tests: the controller's names and the limits its
// delivered parameters give.
calibration::RunData StationRun() {
    calibration::RunData run;
    run.modelText = "R3503-66";
    run.versionText = "03_T1";
    const sim::CParameters parameters(sim::ParameterRule::Plus55);
    for (int i = 0; i < calibration::kParameterCount; ++i)
        run.paramWords[static_cast<std::size_t>(i)] = parameters.Word(static_cast<uint16_t>(calibration::kFirstParameter + i));
    // Run after the parameter words are filled, since the limits are derived from them.
    calibration::ApplyTolerances(run);
    return run;
}

// Test1's attempts, then, when it passed and `mutual`, Test2's; the record of what was done.
std::string TestPanel(calibration::RunData& run, sim::CPanel& panel, bool mutual) {
    // Up to kAttempts tries of each test, stopping at the first pass; the record is built from the
    // run however far it got.
    bool passed = false;
    for (int attempt = 0; attempt < calibration::kAttempts && !passed; ++attempt) passed = ShortAttempt(run, panel);
    if (!passed || !mutual) return calibration::BuildLogRecord(run);
    passed = false;
    for (int attempt = 0; attempt < calibration::kAttempts && !passed; ++attempt) passed = MutualAttempt(run, panel);
    return calibration::BuildLogRecord(run);
}

std::string FileName(std::time_t time) {
    struct tm utc{};
    // UTC, matching timegm in ParseDay, so the stamp is the day's start plus the run's offset.
    gmtime_r(&time, &utc);
    char name[64];
    std::strftime(name, sizeof name, "TervexHWCalibration-%Y%m%d-%H%M%S.csv", &utc);
    return name;
}

bool ParseDay(const std::string& day, std::time_t& time) {
    struct tm start{};
    if (std::sscanf(day.c_str(), "%4d-%2d-%2d", &start.tm_year, &start.tm_mon, &start.tm_mday) != 3) return false;
    // struct tm counts years from 1900 and months from 0.
    start.tm_year -= 1900;
    start.tm_mon -= 1;
    time = timegm(&start);
    return time != -1;
}

}  // namespace

const char* FaultName(RunFault fault) { return kFaultNames[static_cast<std::size_t>(fault)]; }

// Exact, case-sensitive match; fault is left unchanged when no name matches.
bool FaultFromName(const std::string& name, RunFault& fault) {
    for (std::size_t i = 0; i < kFaultNames.size(); ++i)
        if (name == kFaultNames[i]) {
            fault = static_cast<RunFault>(i);
            return true;
        }
    return false;
}

std::string RunRecord(RunFault fault, std::mt19937_64& random, std::optional<sim::PanelFault> weak) {
    calibration::RunData run = StationRun();
    // These runs end before any panel test and draw nothing from random.
    if (fault == RunFault::FirmwareCheck || fault == RunFault::Calibration) return calibration::BuildLogRecord(run);
    sim::CPanel panel = FaultyPanel(fault, random, weak);
    // The controller goes before the first Test2 attempt ends: the record holds what was done.
    return TestPanel(run, panel, fault != RunFault::DeviceLost);
}

// On a fault the panel rejects, record holds the panel's error text and false is returned.
bool PanelRecord(int rows, int columns, const std::vector<sim::PanelFault>& faults, std::string& record) {
    sim::CPanel panel(rows, columns);
    for (const sim::PanelFault& fault : faults)
        if (!panel.AddFault(fault, record)) return false;
    calibration::RunData run = StationRun();
    record = TestPanel(run, panel, true);
    return true;
}

bool WriteLine(const std::string& folder, const LineShape& shape, LineCounts& counts, std::string& error) {
    std::time_t start = 0;
    if (!ParseDay(shape.firstDay, start)) {
        error = "\"" + shape.firstDay + "\" is not a day of the form YYYY-MM-DD";
        return false;
    }
    // The last column's pair is not judged, so it cannot be the weak one.
    if (shape.weakPair != 0 && (shape.weakPair < 1 || shape.weakPair >= kColumns + kRows || shape.weakPair == kColumns)) {
        error = "pair " + std::to_string(shape.weakPair) + " is not a judged pair of the " + std::to_string(kColumns) +
                " x " + std::to_string(kRows) + " panel (1 to " + std::to_string(kColumns + kRows - 1) + " but not " +
                std::to_string(kColumns) + ")";
        return false;
    }
    std::mt19937_64 random(shape.seed);
    std::uniform_real_distribution<double> uniform(0, 1);
    // A separate generator keeps random's sequence the same whether or not a weak pair is set.
    std::mt19937_64 weakRandom(shape.seed + 1);
    std::normal_distribution<double> weakValue(shape.weakPairMean, kWeakPairSpread);
    // Runs spread evenly over the days, at least 2 seconds apart; e.g. 1 day and 100 runs gives
    // 864 seconds. runs below 1 is treated as 1 to avoid dividing by zero.
    const std::time_t spacing = std::max<std::time_t>(2, static_cast<std::time_t>(shape.days) * 86400 / std::max(shape.runs, 1));
    for (int s = 0; s < shape.stations; ++s) {
        char station[32];
        std::snprintf(station, sizeof station, "station-%02d", s + 1);
        const std::filesystem::path dir = std::filesystem::path(folder) / station;
        std::error_code fsError;
        std::filesystem::create_directories(dir, fsError);
        if (fsError) {
            error = "cannot make " + dir.string() + ": " + fsError.message();
            return false;
        }
        for (int r = 0; r < shape.runs; ++r) {
            double draw = uniform(random);
            RunFault fault = RunFault::None;
            // Walks the rates as a cumulative table from index 1; e.g. rates 0.01 then 0.02 and
            // draw 0.025 gives 0.015 < 0.02, so fault 2. A draw beyond their sum stays None.
            for (int f = 1; f < kRunFaultCount; ++f) {
                if (draw < shape.rates[static_cast<std::size_t>(f)]) {
                    fault = static_cast<RunFault>(f);
                    break;
                }
                draw -= shape.rates[static_cast<std::size_t>(f)];
            }
            // Only the drift station's chance rises linearly from 0 on the first run to driftRate
            // on the last; with 11 runs, run 5 has half of it.
            const double drift = s + 1 == shape.driftStation && shape.runs > 1
                                     ? shape.driftRate * r / (shape.runs - 1)
                                     : 0;
            // The extra draw happens only for a fault-free run with positive drift, so it shifts
            // later draws.
            if (fault == RunFault::None && drift > 0 && uniform(random) < drift) fault = RunFault::ShortedPair;
            std::optional<sim::PanelFault> weak;
            // A new reading each run, rounded and clamped to the 16-bit range, on the weak pair
            // against position 1.
            if (shape.weakPair != 0)
                weak = sim::PanelFault{sim::PanelFaultKind::Pair, shape.weakPair, 1,
                                       static_cast<int16_t>(std::clamp(std::lround(weakValue(weakRandom)), -32768L, 32767L))};
            std::string record = RunRecord(fault, random, weak);
            const bool cut = uniform(random) < shape.cutShortRate;
            // Power lost while the record was written: some of its bytes reached the file.
            if (cut) record.resize(static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(1, record.size() - 1)(random)));
            // Stations start a second apart, so no two stations' runs share a file name.
            const std::filesystem::path path = dir / FileName(start + static_cast<std::time_t>(r) * spacing + s);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << record;
            if (!out.flush()) {
                error = "cannot write " + path.string();
                return false;
            }
            // A cut record counts in cutShort only, not under its fault.
            ++counts.files;
            counts.bytes += static_cast<int64_t>(record.size());
            if (cut) ++counts.cutShort;
            else ++counts.runs[static_cast<std::size_t>(fault)];
        }
    }
    return true;
}

}  // namespace linegen
