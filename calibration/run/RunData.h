#pragma once
// The run data of TervexHWCalibration: everything a run reads and writes, apart from the
// window that shows it. The dialog owns one RunData; the test judging, the mutual
// analysis, the log rendering and the end of an attempt are plain functions over it
// (files beside this one), so tables of cases test them without a window.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace calibration {

// The steps of a run (`state`).
enum State : int32_t {
    StateNoDevice = -1,      // no accepted controller at start-up or after the firmware check
    StatePassed = 0,         // the mutual test passed
    StateFailed = 1,         // firmware check, calibration, Test1 or Test2 failed
    StateReady = 2,          // controller found at start-up
    StateCalibrate = 3,      // the firmware check passed
    StateShortTest = 6,      // Test1 attempt
    StateMutualTest = 7,     // Test2 attempt
    StateCountdown = 8,      // Run clicked, counting down
    StateDeviceLost = 9,     // the controller was lost
    StateCheckFirmware = 10, // the countdown ended
};

// The states of a run that has not yet been judged: a lost controller ends it as lost.
constexpr bool RunGoingOn(int32_t state) {
    return state == StateCountdown || state == StateCheckFirmware || state == StateCalibrate ||
           state == StateShortTest || state == StateMutualTest;
}

// One result the library reported for a panel test.
struct TestRecord {
    uint16_t kind = 0;    // kShortRecord or kMutualRecord
    int16_t value = 0;
    uint16_t flagA = 0;   // bit 15 of the first index word (0 or 0x8000)
    uint16_t indexA = 0;  // bits 0 to 14 of the first index word
    uint16_t flagB = 0;
    uint16_t indexB = 0;
    bool operator==(const TestRecord&) const = default;
};
constexpr uint16_t kShortRecord = 1;
constexpr uint16_t kMutualRecord = 2;

// The mutual grid holds channels, the system stray (column columnCount) and the IC stray
// (column columnCount + 1) of every row; sizes beyond these are refused. A controller
// reports one row more than is analysed and logged.
constexpr int kGridSize = 90;
constexpr int kMaxColumns = 86;
constexpr int kMaxReportedRows = 89;
template <class T>
using Grid = std::array<std::array<T, kGridSize>, kGridSize>;  // [column][row]

// What the analysis of one mutual attempt marks; the log renders it.
struct MarkGrid {
    Grid<uint16_t> cell{};                      // bit 15: out of range; bits 0-14: deviation
    std::array<int16_t, kGridSize> rowSum{};    // deviation-sum annotation, 0: none
    std::array<bool, kGridSize> icStray{};      // the row's IC stray is marked
    bool spread = false;                        // the IC stray spread failed
    int32_t spreadValue = 0;                    // maximum - minimum of the IC strays (not wrapped)
};

// One panel test of a run, Test1 (the short test) or Test2 (the mutual test): the
// attempts it has left, the results of the attempt under way, and the verdict and log
// section of its last finished attempt, which the record shows.
struct PanelTest {
    PanelTest(uint16_t testKind, int32_t attempts) : kind(testKind), retries(attempts) {}

    uint16_t kind;                    // kShortRecord or kMutualRecord, as its results
    int32_t retries = 0;              // attempts left, the one under way included
    std::vector<TestRecord> records;  // reported in the attempt under way
    int32_t failCount = 0;            // failures of the last finished attempt
    bool done = false;                // an attempt has finished in this run
    std::string logText;              // the section of the last finished attempt
};

constexpr int kParameterCount = 191;       // parameters 0x40 to 0xFE
constexpr uint16_t kFirstParameter = 0x40;
constexpr uint16_t kChecksumParameter = 0xFF;
constexpr int16_t kShortLimit = 2500;
constexpr int32_t kAttempts = 3;

struct RunData {
    int32_t state = StateNoDevice;
    std::string statusText;

    // Controller.
    int8_t columnCount = 0;
    int8_t rowCount = 0;
    bool wideLayout = false;
    std::string modelText;
    std::string versionText;

    // Parameters and the limits derived from them. Until a parameter block has been read
    // and checked the limits are the narrowest the tolerances can give, so a panel is
    // never judged on limits wider than the controller's own.
    std::array<uint16_t, kParameterCount> paramWords{};
    uint16_t channelTolerance = 29;
    uint16_t strayTolerance = 39;
    int16_t rangeLow = 116, rangeHigh = 140;
    int16_t strayLow = 116, strayHigh = 140;

    // Tests. The grid and its marks are those of the last finished mutual attempt.
    int16_t shortLimit = kShortLimit;
    PanelTest shortTest{kShortRecord, kAttempts};
    PanelTest mutualTest{kMutualRecord, kAttempts};
    Grid<int16_t> mutualGrid{};
    Grid<bool> mutualReported{};  // the cell was reported in that attempt
    MarkGrid markGrid;

    // Run.
    int32_t countdown = 0;
    std::string logPath;  // empty until the first run
    bool runInProgress = false;   // from the click on Run until the run's end has been done
    bool awaitingResults = false; // the controller accepted the attempt's start; its results count
    int32_t refusedStarts = 0;    // starts of the current attempt refused in a row
};

// Both tests of a run, Test1 first.
inline std::array<PanelTest*, 2> PanelTests(RunData& run) { return {&run.shortTest, &run.mutualTest}; }

// Whether the attempt's channel counts can be judged inside the grid: columnCount 1 to
// kMaxColumns and rowCount 2 to kMaxReportedRows (at least one analysed row).
inline bool MutualCountsSupported(const RunData& run) {
    return run.columnCount >= 1 && run.columnCount <= kMaxColumns && run.rowCount >= 2 &&
           run.rowCount <= kMaxReportedRows;
}

// Parameter `index` (0x40 to 0xFE) from paramWords.
inline uint16_t ParamWord(const RunData& run, uint16_t index) { return run.paramWords[index - kFirstParameter]; }
inline uint8_t HighByte(uint16_t word) { return static_cast<uint8_t>(word >> 8); }

}  // namespace calibration
