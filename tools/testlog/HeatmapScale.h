#pragma once
// The colours of the heat map's channel values: a diverging scale centred on a median
// (the panel's, or each row's) whose span is the deviation the calibration tool judges,
// twice the channel tolerance. Within the span from the centre a value is pale, so a
// healthy panel's noise stays quiet; beyond it the colour is strong, and the deepest at
// three spans. The scale does not stretch to the values it shows: a colour means the same
// departure in every picture drawn with the same tolerance.
#include <cstdint>
#include <vector>

#include "tools/testlog/LogRecord.h"

namespace testlog {

// The channel tolerance of the R3503-66 as delivered; the log does not hold it.
constexpr int kDefaultChannelTolerance = 10;
constexpr int kDeepestSpans = 3;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    bool Dark() const;  // white text reads better on it than black
};

// The colour of a value `departure` away from its centre on a scale of `span` (at least 1).
Rgb DepartureColour(int departure, int span);

enum class ScaleCentre { Panel, Row };

class CValueScale {
public:
    // `span`: the judged deviation, twice the channel tolerance.
    CValueScale(const MutualMatrix& matrix, int span, ScaleCentre centring);

    Rgb Colour(std::size_t row, int value) const;
    // The median the values of `row` are measured from: the median of the values the log
    // left unstarred (of the row, or of the panel), else of the panel's values, so that an
    // open line is measured from the healthy panel and not from itself.
    int Centre(std::size_t row) const;
    int PanelCentre() const { return panelCentre; }
    int Span() const { return span; }
    ScaleCentre Centring() const { return centring; }

private:
    int span = 1;
    ScaleCentre centring = ScaleCentre::Panel;
    int panelCentre = 0;
    std::vector<int> rowCentres;
};

}  // namespace testlog
