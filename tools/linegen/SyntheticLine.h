#pragma once
// A synthetic production line: the test logs of many stations and runs, each record made
// as TervexHWCalibration makes it (the simulator's panel, the tool's own judging, analysis
// and log rendering) on a panel with a fault drawn at a chosen rate.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "simulator/Panel.h"

namespace linegen {

enum class RunFault {
    None,
    FirmwareCheck,  // the update tool copy did not confirm the firmware
    Calibration,    // the DAC calibration failed
    ShortedPair,    // a neighbouring channel pair shorted
    Cell,           // one crossing above the band
    OpenRow,
    OpenColumn,
    NoisyRow,       // a row alternating about its average: its deviation sum fails
    IcStray,        // a row's IC stray out of its band
    Spread,         // a row's IC stray far from the others
    DeviceLost,     // the controller left during Test2
};
inline constexpr int kRunFaultCount = 11;

// Rates like a line's, by RunFault: about one run in twelve fails, shorted pairs and single
// cells most often; what the generator draws unless told otherwise.
inline constexpr std::array<double, kRunFaultCount> kLineRates = {
    0, 0.005, 0.005, 0.015, 0.015, 0.005, 0.005, 0.01, 0.005, 0.01, 0.005};

const char* FaultName(RunFault fault);  // "open-row", as the generator's options name it
bool FaultFromName(const std::string& name, RunFault& fault);

struct LineShape {
    int stations = 2;
    int runs = 10;           // per station
    int days = 5;            // the runs of a station spread evenly over this many days
    std::string firstDay = "2026-12-01";
    uint64_t seed = 1;
    double cutShortRate = 0;  // share of runs whose record ends cut short in its file
    std::array<double, kRunFaultCount> rates{};  // by RunFault; None takes the rest
    // A station that drifts: station number driftStation (from 1; 0 for none) also gets
    // a shorted pair at a rate rising evenly from 0 at its first run to driftRate at its last.
    int driftStation = 0;
    double driftRate = 0;
    // A pair that runs close to its limit: pair weakPair (Tx N - Tx N+1, N from 1; 0 for
    // none) reads in every run a value drawn about weakPairMean with kWeakPairSpread, from
    // draws of its own so that the rest of the line is the same with or without it.
    int weakPair = 0;
    double weakPairMean = 0;
};
inline constexpr double kWeakPairSpread = 40;

struct LineCounts {
    std::array<int64_t, kRunFaultCount> runs{};  // complete records by fault
    int64_t cutShort = 0;
    int64_t files = 0;
    int64_t bytes = 0;
};

// The record of one run on the 64 x 36 panel of an R3503-66 with `fault`; `random` picks
// the faulty pair, cell, row or column. `weak` is a pair's reading set before the fault.
std::string RunRecord(RunFault fault, std::mt19937_64& random, std::optional<sim::PanelFault> weak = std::nullopt);

// The record of a run on a panel of `rows` x `columns` with the simulator's panel `faults`
// (channels, rows and columns counted from 1, as the log counts them), tested, judged and
// logged as TervexHWCalibration does; false with the reason for a fault outside the panel.
bool PanelRecord(int rows, int columns, const std::vector<sim::PanelFault>& faults, std::string& record);

// Writes station-01 ... under `folder`, one TervexHWCalibration-*.csv per run.
bool WriteLine(const std::string& folder, const LineShape& shape, LineCounts& counts, std::string& error);

}  // namespace linegen
