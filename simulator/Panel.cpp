#include "simulator/Panel.h"

#include <algorithm>

namespace sim {
namespace {

constexpr int16_t kShortValue = 9000;    // a healthy pair reads well above the 2500 limit
constexpr int16_t kShortedValue = 180;
constexpr int16_t kMutualValue = 128;    // inside 40..215, the band of the default tolerance
constexpr int16_t kSystemStray = 100;
constexpr int16_t kIcStray = 120;        // inside 60..195
constexpr uint16_t kFlag = 0x8000;

bool Has(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

}  // namespace

bool CPanel::AddFault(PanelFaultKind kind, int a, int b) {
    switch (kind) {
    case PanelFaultKind::ShortedPair: shortedPairs.push_back(a); return true;
    case PanelFaultKind::CellOutOfBand: badCells.push_back({a, b}); return true;
    case PanelFaultKind::NoisyRow: noisyRows.push_back(a); return true;
    case PanelFaultKind::StrayOutOfBand: strayRows.push_back(a); return true;
    case PanelFaultKind::StraySpread: spreadRows.push_back(a); return true;
    case PanelFaultKind::MissingCells: missingCells = std::max(a, 0); return true;
    case PanelFaultKind::RefuseShort: refuseShort = std::max(a, 0); return true;
    case PanelFaultKind::RefuseMutual: refuseMutual = std::max(a, 0); return true;
    case PanelFaultKind::NoChannels: noChannels = true; return true;
    }
    return false;
}

void CPanel::ClearFaults() { *this = CPanel(rows, columns); }

std::string CPanel::FaultText() const {
    std::string text;
    auto add = [&text](const std::string& item) { text += (text.empty() ? "" : " ") + item; };
    for (int v : shortedPairs) add("short=" + std::to_string(v));
    for (const auto& cell : badCells) add("cell=" + std::to_string(cell[0]) + ":" + std::to_string(cell[1]));
    for (int v : noisyRows) add("noisy=" + std::to_string(v));
    for (int v : strayRows) add("stray=" + std::to_string(v));
    for (int v : spreadRows) add("spread=" + std::to_string(v));
    if (missingCells) add("missing=" + std::to_string(missingCells));
    if (refuseShort) add("refuse-short=" + std::to_string(refuseShort));
    if (refuseMutual) add("refuse-mutual=" + std::to_string(refuseMutual));
    if (noChannels) add("nochannels");
    return text.empty() ? "none" : text;
}

bool CPanel::StartShort() {
    if (refuseShort == 0) return Rows() > 0 && Columns() > 0;
    --refuseShort;
    return false;
}

bool CPanel::StartMutual() {
    if (refuseMutual == 0) return Rows() > 0 && Columns() > 0;
    --refuseMutual;
    return false;
}

// A fixed pattern rather than random numbers, so every run of a test sees the same panel.
int16_t CPanel::Noise(int a, int b, int spread) const {
    unsigned h = static_cast<unsigned>(a * 7919 + b * 104729 + 12345);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int16_t>(static_cast<int>(h % (2 * spread + 1)) - spread);
}

std::vector<PanelResult> CPanel::ShortResults() const {
    std::vector<PanelResult> results;
    int channels = Columns() + Rows();
    for (int c = 0; c + 1 < channels; ++c) {
        // The last column and the first row are not neighbours on the glass.
        uint16_t flag = c + 1 == Columns() ? kFlag : 0;
        int16_t value = Has(shortedPairs, c) ? kShortedValue : static_cast<int16_t>(kShortValue + 40 * Noise(c, 0, 20));
        results.push_back({static_cast<uint16_t>(c), static_cast<uint16_t>((c + 1) | flag), value});
    }
    return results;
}

std::vector<PanelResult> CPanel::MutualResults() const {
    std::vector<PanelResult> results;
    for (int r = 0; r < Rows(); ++r) {
        bool noisy = Has(noisyRows, r);
        for (int c = 0; c < Columns(); ++c) {
            int16_t value = static_cast<int16_t>(kMutualValue + Noise(r, c, 4));
            if (noisy) value = static_cast<int16_t>(kMutualValue + (c % 2 ? 30 : -30));
            for (const auto& cell : badCells)
                if (cell[0] == r && cell[1] == c) value = 250;
            results.push_back({static_cast<uint16_t>(c), static_cast<uint16_t>(r), value});
        }
        results.push_back({static_cast<uint16_t>(Columns()), static_cast<uint16_t>(r),
                           static_cast<int16_t>(kSystemStray + Noise(r, -1, 3))});
        int16_t stray = static_cast<int16_t>(kIcStray + Noise(r, -2, 2));
        if (Has(spreadRows, r)) stray = kIcStray + 40;  // still inside the band, but far from the rest
        if (Has(strayRows, r)) stray = 230;
        results.push_back({static_cast<uint16_t>(Columns() + 1), static_cast<uint16_t>(r), stray});
    }
    // Cells go missing from the start, where the analysed rows are.
    results.erase(results.begin(), results.begin() + std::min<size_t>(results.size(), missingCells));
    return results;
}

}  // namespace sim
