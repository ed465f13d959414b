#pragma once
// The touch panel behind a controller and its two tests. The short test measures every
// pair of neighbouring channels (columns first, then rows); the mutual test measures
// every crossing, followed by the system stray and the IC stray of each row. Values sit
// inside the limits that the default parameters give unless a panel fault says otherwise.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// Channels, pairs, rows and columns are counted from 1, as the calibration tool's CSV log
// counts them: pair 5 is "Tx,5,Tx,6", cell (4, 8) is the log's row 04 and column 08.
enum class PanelFaultKind : int {
    Pair = 1,              // a: first channel of a short-test pair; reading: 180 (shorted) unless given
    Cell = 2,              // a: row, b: column; reading: 250 (above the band) unless given
    NoisyRow = 3,          // a: row
    StrayOutOfBand = 4,    // a: row (IC stray)
    StraySpread = 5,       // a: row whose IC stray stands apart from the others
    MissingCells = 6,      // a: number of cells the mutual test leaves out, from row 0 on
    RefuseShort = 7,       // a: how many starts the short test refuses
    RefuseMutual = 8,      // a: how many starts the mutual test refuses
    NoChannels = 9,        // the channel counts read 0
    OpenRow = 10,          // a: row whose mutual values read far below the band
    OpenColumn = 11,       // a: column, likewise
    NoShortRecords = 12,   // the short test reports nothing but its end
    NoDoneShort = 13,      // a: how many short tests end without their done event
    NoDoneMutual = 14,     // a: likewise for the mutual test
    UnplugMidShort = 15,   // the next short test unplugs the controller halfway through its records
    UnplugMidMutual = 16,  // likewise for the mutual test
    SlowShort = 17,        // a: milliseconds from the start to the first short-test result and between the rest
    SlowMutual = 18,       // a: likewise for the mutual test
};

// The longest pause between two results a slow test can be given.
constexpr int kLongestResultSpacingMs = 60000;

struct PanelFault {
    PanelFaultKind kind;
    int a = 0, b = 0;
    std::optional<int16_t> reading;  // Pair and Cell only
};

struct PanelResult {
    uint16_t first;   // index words; bit 15 marks a pair that is not a real neighbour
    uint16_t second;
    int16_t value;
};

enum class PanelTest { Short = 0, Mutual = 1 };

// What one started test sends.
struct PanelRun {
    std::vector<PanelResult> results;
    bool done = true;      // the done event follows the results
    bool unplugs = false;  // the controller leaves the bus after the results
    uint32_t spacingMs = 0;  // the results and the done event come this far apart; 0: all at once
};

class CPanel {
public:
    CPanel(int rows = 36, int columns = 64) : rows(rows), columns(columns) {}

    int Rows() const { return noChannels ? 0 : rows; }
    int Columns() const { return noChannels ? 0 : columns; }

    // False, with the reason in `text`, for an unknown kind, a reading given to a kind that
    // takes none, or a channel, pair, row or column outside the panel (the reason gives
    // its size). Otherwise `text` says what was set.
    bool AddFault(const PanelFault& fault, std::string& text);
    void ClearFaults();
    std::string FaultText() const;

    // nullopt when the test refuses to start. A refusal, a left-out done event and an
    // unplug are each used up by the run they affect; a slow test stays slow.
    std::optional<PanelRun> Run(PanelTest test);

private:
    // Faults that concern one test's course rather than its values.
    struct Course {
        int refuse = 0;
        int noDone = 0;
        bool unplugMid = false;
        uint32_t spacingMs = 0;  // a slow test, until the faults are cleared
    };

    // The log's labels: rows "Rx[04]" and columns "Tx[08]" on a wide panel, the other way round otherwise.
    std::string RowLabel(int row) const;
    std::string ColumnLabel(int column) const;
    std::string SizeText() const;
    // Checks the fault's numbers against the panel; `text` says what is wrong.
    bool InsidePanel(const PanelFault& fault, std::string& text) const;
    // What a fault that was set does, in the log's labels.
    std::string Describe(const PanelFault& fault, int16_t reading) const;

    int16_t Noise(int a, int b, int spread) const;
    std::vector<PanelResult> ShortResults() const;
    std::vector<PanelResult> MutualResults() const;
    int16_t Mutual(int row, int column) const;

    int rows, columns;
    std::map<int, int16_t> pairs;                   // first channel -> reading
    std::map<std::pair<int, int>, int16_t> cells;   // (row, column) -> reading
    std::vector<int> noisyRows, strayRows, spreadRows, openRows, openColumns;
    int missingCells = 0;
    bool noChannels = false, noShortRecords = false;
    std::array<Course, 2> courses;  // by PanelTest
};

}  // namespace sim
