/*
 * Turns channel values into colours. DepartureColour maps a signed distance from a centre onto a
 * fixed diverging ramp. CValueScale computes, once at construction, the panel median and each
 * row's median of the values not marked out of range. Colour then subtracts the centre chosen by
 * the centring mode and hands the result to DepartureColour.
 */
#include "tools/testlog/HeatmapScale.h"

#include <algorithm>
#include <cstdlib>

namespace testlog {
namespace {

constexpr Rgb kDeepBlue{8, 48, 107};
constexpr Rgb kStrongBlue{33, 113, 181};
constexpr Rgb kPaleBlue{198, 222, 240};
constexpr Rgb kNeutral{250, 250, 246};
constexpr Rgb kPaleOrange{253, 214, 178};
constexpr Rgb kStrongRed{215, 48, 31};
constexpr Rgb kDeepRed{127, 0, 0};

// Blends a towards b by t and rounds to nearest through the + 0.5. For example, with a = 250, b =
// 198 and t = 0.25, the result is 250 - 13 + 0.5 = 237.5, which becomes 237.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, double t) { return static_cast<std::uint8_t>(a + (b - a) * t + 0.5); }

Rgb Mix(Rgb a, Rgb b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

// Takes its input by value because nth_element reorders it. With an even count it returns the
// upper middle value: {1, 2, 3, 4} gives 3. The input must not be empty.
int Median(std::vector<int> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The median of the unstarred values of `cells`, or `fallback` when every one is starred.
int UnstarredMedian(const std::vector<const MatrixCell*>& cells, int fallback) {
    std::vector<int> values;
    for (const MatrixCell* cell : cells)
        if (!cell->outOfRange) values.push_back(cell->value);
    return values.empty() ? fallback : Median(std::move(values));
}

}  // namespace

// Weighs the channels by perceived brightness and calls the colour dark below 140 of 255.
bool Rgb::Dark() const { return 0.299 * r + 0.587 * g + 0.114 * b < 140; }

Rgb DepartureColour(int departure, int span) {
    span = std::max(span, 1);
    const bool above = departure > 0;
    const double distance = std::abs(static_cast<double>(departure));
    // Quadratic within the span: the noise of a healthy panel stays all but white.
    const double share = distance / span;
    // For example, with span 20 and departure +10, share is 0.5 and the blend is 0.25 of the way
    // from neutral to pale orange.
    if (distance <= span) return Mix(kNeutral, above ? kPaleOrange : kPaleBlue, share * share);
    // Past the span, the depth grows linearly and is capped at kDeepestSpans spans. With span 20,
    // a departure of 40 gives (40 - 20) / 40 = 0.5, and 60 or more gives the deepest red.
    const double deeper = std::min(1.0, (distance - span) / ((kDeepestSpans - 1) * span));
    return above ? Mix(kStrongRed, kDeepRed, deeper) : Mix(kStrongBlue, kDeepBlue, deeper);
}

CValueScale::CValueScale(const MutualMatrix& matrix, int span, ScaleCentre centring)
    : span(std::max(span, 1)), centring(centring) {
    std::vector<const MatrixCell*> panel;
    std::vector<int> all;
    for (const MatrixRow& row : matrix.rows)
        for (const MatrixCell& cell : row.channels) {
            panel.push_back(&cell);
            all.push_back(cell.value);
        }
    // When every cell is starred, the median of all values is used. An empty matrix gets a centre
    // of 0.
    panelCentre = UnstarredMedian(panel, all.empty() ? 0 : Median(all));
    for (const MatrixRow& row : matrix.rows) {
        std::vector<const MatrixCell*> cells;
        for (const MatrixCell& cell : row.channels) cells.push_back(&cell);
        // A row whose cells are all starred falls back to the panel centre.
        rowCentres.push_back(UnstarredMedian(cells, panelCentre));
    }
}

int CValueScale::Centre(std::size_t row) const {
    // A row index beyond the matrix also falls back to the panel centre.
    return centring == ScaleCentre::Row && row < rowCentres.size() ? rowCentres[row] : panelCentre;
}

Rgb CValueScale::Colour(std::size_t row, int value) const { return DepartureColour(value - Centre(row), span); }

}  // namespace testlog
