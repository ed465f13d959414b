#pragma once
// The colours of the heat map's channel values: a diverging scale centred on the median
// of the values the analysis left unmarked, pale within the range those values span and
// strong beyond it, where the starred (out of range) values lie. The log does not state
// the controller's band itself; the unmarked values bound it from inside. Within them the
// tint grows with the distance from the median alike on both sides, so a small rise
// does not look like a large fall.
#include <cstdint>
#include <vector>

#include "tools/testlog/LogRecord.h"

namespace testlog {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    bool Dark() const;  // white text reads better on it than black
};

// A piece of the scale: values from..to go from one colour to the other.
struct ScaleSegment {
    int from = 0, to = 0;
    Rgb fromColour, toColour;
    bool outOfRange = false;  // below or above every unmarked value
};

class CValueScale {
public:
    explicit CValueScale(const MutualMatrix& matrix);

    Rgb Colour(int value) const;
    // Lowest values first; the parts below and above the unmarked values only when a value lies there.
    const std::vector<ScaleSegment>& Segments() const { return segments; }
    int Centre() const { return centre; }

private:
    std::vector<ScaleSegment> segments;
    int centre = 0;
};

}  // namespace testlog
