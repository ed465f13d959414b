#pragma once
// Draws the Test1 pairs of a record: each judged pair's value as a bar, in the order the
// log lists them, against the limit each line states; pairs the log marks FAIL in red
// with their value and the log's word above them.
#include <QImage>
#include <QRect>
#include <QSize>

#include "tools/testlog/Heatmap.h"

namespace testlog {

// Far beyond the pairs of any controller's panel; a record with more is refused rather
// than drawn into a picture too wide to allocate.
constexpr std::size_t kMostPairsDrawn = 1024;

class CShortChartLayout {
public:
    // `headingWidth`: what the title and subtitle need; the picture is at least that wide.
    CShortChartLayout(const Test1Section& test1, const HeatmapFonts& fonts, int headingWidth);

    QSize ImageSize() const { return {width, height}; }
    QRect TitleRect() const { return title; }
    QRect SubtitleRect() const { return subtitle; }
    QRect PlotRect() const { return plot; }
    // The pixel row of `value` on the value axis.
    int ValueY(int value) const;
    // Pair `index`'s place along the axis, the width of the plot.
    QRect SlotRect(int index) const;
    // Its bar, from 0 (or the lowest value shown) to its value.
    QRect BarRect(int index) const;
    QRect PairLabelRect(int index) const;  // under the slot, for the pair's name turned upright
    QRect LegendRect() const { return legend; }
    int AxisLow() const { return low; }
    int AxisHigh() const { return high; }
    int AxisStep() const { return step; }

    const HeatmapFonts fonts;

private:
    const Test1Section& test1;
    int low = 0, high = 0, step = 1;
    int slotWidth = 0;
    QRect title, subtitle, plot, legend;
    int width = 0, height = 0;
};

// The shade of a bar the log marks PASS, and of one it marks FAIL.
inline const QColor kPairPassFill{120, 150, 185};
inline const QColor kPairFailFill{200, 30, 30};

QString ShortChartSubtitle(const HeatmapSubject& subject);
CShortChartLayout LayoutShortChart(const HeatmapSubject& subject);
// `subject`'s Test1 section holds at least one judged pair.
QImage DrawShortChart(const HeatmapSubject& subject);

}  // namespace testlog
