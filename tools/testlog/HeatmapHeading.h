#pragma once
// The heading of a heat map: the title with the run's verdict badge beside it, and the
// subtitle with the file, Test1 and what the matrix holds.
#include <QString>

#include "tools/testlog/Heatmap.h"

namespace testlog {

constexpr int kBadgeWidth = 70;
constexpr int kBadgeGap = 16;  // between the title and the badge

QString HeatmapTitle(const HeatmapSubject& subject);
QString HeatmapSubtitle(const HeatmapSubject& subject);

}  // namespace testlog
