#pragma once
// The touch panel behind a controller and its two tests. The short test measures every
// pair of neighbouring channels (columns first, then rows); the mutual test measures
// every crossing, followed by the system stray and the IC stray of each row. Values sit
// inside the limits that the default parameters give unless a panel fault says otherwise.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class PanelFaultKind : int {
    ShortedPair = 1,      // a: first channel of the pair
    CellOutOfBand = 2,    // a: row, b: column
    NoisyRow = 3,         // a: row
    StrayOutOfBand = 4,   // a: row (IC stray)
    StraySpread = 5,      // a: row whose IC stray stands apart from the others
    MissingCells = 6,     // a: number of cells the mutual test leaves out, from row 0 on
    RefuseShort = 7,      // a: how many starts the short test refuses
    RefuseMutual = 8,     // a: how many starts the mutual test refuses
    NoChannels = 9,       // the channel counts read 0
};

struct PanelResult {
    uint16_t first;   // index words; bit 15 marks a pair that is not a real neighbour
    uint16_t second;
    int16_t value;
};

class CPanel {
public:
    CPanel(int rows = 36, int columns = 64) : rows(rows), columns(columns) {}

    int Rows() const { return noChannels ? 0 : rows; }
    int Columns() const { return noChannels ? 0 : columns; }

    bool AddFault(PanelFaultKind kind, int a, int b);
    void ClearFaults();
    std::string FaultText() const;

    // False when the test refuses to start (a refusal fault is used up by it).
    bool StartShort();
    bool StartMutual();
    std::vector<PanelResult> ShortResults() const;
    std::vector<PanelResult> MutualResults() const;

private:
    int16_t Noise(int a, int b, int spread) const;

    int rows, columns;
    std::vector<int> shortedPairs;
    std::vector<std::array<int, 2>> badCells;
    std::vector<int> noisyRows, strayRows, spreadRows;
    int missingCells = 0, refuseShort = 0, refuseMutual = 0;
    bool noChannels = false;
};

}  // namespace sim
