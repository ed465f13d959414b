#include "tools/testlog/HeatmapScale.h"

#include <algorithm>

namespace testlog {
namespace {

constexpr Rgb kDeepBlue{8, 48, 107};
constexpr Rgb kStrongBlue{33, 113, 181};
constexpr Rgb kPaleBlue{180, 212, 236};
constexpr Rgb kNeutral{247, 247, 240};
constexpr Rgb kPaleOrange{252, 200, 150};
constexpr Rgb kStrongRed{215, 48, 31};
constexpr Rgb kDeepRed{127, 0, 0};

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, double t) { return static_cast<std::uint8_t>(a + (b - a) * t + 0.5); }

Rgb Mix(Rgb a, Rgb b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

int Median(std::vector<int> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

bool Rgb::Dark() const { return 0.299 * r + 0.587 * g + 0.114 * b < 140; }

CValueScale::CValueScale(const MutualMatrix& matrix) {
    std::vector<int> all, unmarked;
    for (const MatrixRow& row : matrix.rows)
        for (const MatrixCell& cell : row.channels) {
            all.push_back(cell.value);
            if (!cell.outOfRange) unmarked.push_back(cell.value);
        }
    if (all.empty()) all.push_back(0);
    // With every value starred the scale still centres on the panel's typical value.
    const std::vector<int>& inside = unmarked.empty() ? all : unmarked;
    centre = Median(inside);
    const auto [low, high] = std::minmax_element(inside.begin(), inside.end());
    const int insideLow = unmarked.empty() ? centre : *low;
    const int insideHigh = unmarked.empty() ? centre : *high;
    const auto [lowest, highest] = std::minmax_element(all.begin(), all.end());

    const double reach = std::max({centre - insideLow, insideHigh - centre, 1});
    if (*lowest < insideLow) segments.push_back({*lowest, insideLow - 1, kDeepBlue, kStrongBlue, true});
    segments.push_back({insideLow, centre, Mix(kNeutral, kPaleBlue, (centre - insideLow) / reach), kNeutral, false});
    segments.push_back({centre, insideHigh, kNeutral, Mix(kNeutral, kPaleOrange, (insideHigh - centre) / reach), false});
    if (*highest > insideHigh) segments.push_back({insideHigh + 1, *highest, kStrongRed, kDeepRed, true});
}

Rgb CValueScale::Colour(int value) const {
    const ScaleSegment* segment = &segments.front();
    for (const ScaleSegment& candidate : segments)
        if (value >= candidate.from) segment = &candidate;
    const int clamped = std::clamp(value, segment->from, segment->to);
    const double t = segment->to == segment->from ? 0.0 : double(clamped - segment->from) / (segment->to - segment->from);
    return Mix(segment->fromColour, segment->toColour, t);
}

}  // namespace testlog
