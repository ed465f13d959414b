#pragma once
// Draws the Test2 matrix of a record as a heat map picture.
#include <QColor>
#include <QImage>
#include <string>

#include "tools/testlog/HeatmapLayout.h"
#include "tools/testlog/HeatmapScale.h"
#include "tools/testlog/LogRecord.h"

namespace testlog {

// How the channel values are coloured: the tolerance the span derives from, and the centre.
struct ScaleChoice {
    int tolerance = kDefaultChannelTolerance;
    bool toleranceGiven = false;  // by the user; else the delivered default
    ScaleCentre centring = ScaleCentre::Panel;
};

struct HeatmapSubject {
    const LogRecord& record;  // its Test2 section holds a matrix
    int number = 0;           // the record's number in its file, from 1
    std::string source;       // the file's name, for the subtitle
    ScaleChoice scale = {};
};

// The frame around a starred (out of range) value.
inline const QColor kOutlineColour{0, 0, 0};

QImage DrawHeatmap(const HeatmapSubject& subject);

// Where DrawHeatmap puts everything for `subject`.
CHeatmapLayout LayoutHeatmap(const HeatmapSubject& subject);

}  // namespace testlog
