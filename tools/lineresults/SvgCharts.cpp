/*
 * Builds the report's charts as SVG strings: yield bars, a Pareto chart of main causes, a heat map
 * of cells, a stray trend band and control charts. Each function sets out pixel positions from
 * fixed constants, appends shapes through Format and Label, and wraps the body in Svg with a width
 * and height it computes. Colour turns a 0..1 position into a colour along a stop table.
 * PeriodLabels thins the time axis shared by StrayChart and ControlChart. PChartSvg and
 * MeanChartSvg fill a ControlPlot from their data, and ControlChart draws it, so both control
 * charts share one layout.
 */
#include "tools/lineresults/SvgCharts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/lineresults/SvgText.h"
#include "tools/testlog/HeatmapScale.h"
#include "tools/testlog/Wording.h"

namespace lineresults {
namespace {

// These give the label column's width, a full bar's width, the pitch of one yield row and the side
// of one heat-map cell, all in pixels.
constexpr int kLabelWidth = 150;
constexpr int kBarWidth = 360;
constexpr int kRowHeight = 18;
constexpr int kCellSize = 9;

struct Rgb {
    double r, g, b;
};

// Interpolates along `stops` for t in 0..1.
template <std::size_t N>
std::string Colour(const std::array<Rgb, N>& stops, double t) {
    // The clamped t is stretched over the N-1 segments, and a non-finite t counts as 0. With N = 3
    // and t = 0.75, this gives 1.5, so i = 1 and f = 0.5, halfway between the last two stops. At t
    // = 1, i is held at N-2 with f = 1, which lands exactly on the last stop.
    t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, 1.0) * static_cast<double>(N - 1);
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(t), N - 2);
    const double f = t - static_cast<double>(i);
    const Rgb& a = stops[i];
    const Rgb& b = stops[i + 1];
    char text[16];
    // Each channel is truncated toward zero by the int cast, so a channel never rounds up past its
    // stops.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(a.r + (b.r - a.r) * f),
                  static_cast<int>(a.g + (b.g - a.g) * f), static_cast<int>(a.b + (b.b - a.b) * f));
    return text;
}

// The scale has three stops, so t = 0.5 lands exactly on the middle one and needs no mixing.
constexpr std::array<Rgb, 3> kFailureScale = {{{247, 247, 247}, {244, 165, 130}, {178, 24, 43}}};
// Diverging: pale at the median, blue below it and red above.
constexpr std::array<Rgb, 3> kMeanScale = {{{33, 102, 172}, {247, 247, 247}, {178, 24, 43}}};
constexpr std::array<Rgb, 2> kSpreadScale = {{{247, 247, 247}, {84, 39, 143}}};

}  // namespace

// Replaces the five characters that are special in XML, so keys and names are fit for text content
// and for quoted attributes alike. The reserve is only a lower bound, since each escape grows the
// text.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string YieldBars(const std::vector<YieldRow>& rows) {
    std::string body;
    int y = 0;
    for (const YieldRow& row : rows) {
        // A row with no runs gets a yield of 0 and so an empty bar instead of dividing by zero.
        // For example, 45 passed of 50 makes a bar 324 of the 360 pixels wide.
        const double yield = row.runs > 0 ? static_cast<double>(row.passed) / static_cast<double>(row.runs) : 0;
        body += Label(kLabelWidth - 6, y + 13, row.key, "end");
        body += Format("<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"14\" fill=\"#eeeeee\"/>", kLabelWidth, y + 2, kBarWidth);
        body += Format("<rect x=\"%.0f\" y=\"%.0f\" width=\"%.1f\" height=\"14\" fill=\"#4a8f3c\"><title>", kLabelWidth, y + 2,
                       kBarWidth * yield) +
                Escaped(row.key) + Format(": %.0f of %.0f passed</title></rect>", double(row.passed), double(row.runs));
        body += Label(kLabelWidth + kBarWidth + 6, y + 13,
                      testlog::YieldText(row.passed, row.runs) + " of " + std::to_string(row.runs));
        y += kRowHeight;
    }
    // The extra 110 pixels leave room for the yield text right of the bar. An empty list still
    // gives one row's height.
    return Svg(kLabelWidth + kBarWidth + 110, std::max(y, kRowHeight) + 4, body);
}

std::string ParetoChart(const std::vector<CauseRow>& causes) {
    constexpr int kLeft = 44, kTop = 20, kHeight = 180, kBar = 56;
    // `largest` starts at 1, so a list where every count is zero still divides safely and draws
    // flat bars.
    int64_t total = 0, largest = 1;
    std::size_t longest = 0;
    for (const CauseRow& row : causes) {
        total += row.mainRuns, largest = std::max(largest, row.mainRuns);
        longest = std::max(longest, std::string_view(CauseName(row.cause)).size());
    }
    // The names slant down at 40 degrees, some 6 pixels a character: room below and to the right.
    const int slant = static_cast<int>(longest) * 4;
    // Each cause takes 56 pixels. The axis stops 40 pixels short of the width, which leaves room
    // for the "100 %" label of the cumulative line.
    const int width = kLeft + static_cast<int>(causes.size()) * kBar + 50;
    std::string body = Format("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"#555\"/>", kLeft, kTop + kHeight,
                              width - 40, kTop + kHeight);
    body += Label(kLeft - 4, kTop + 8, std::to_string(largest), "end");
    body += Label(kLeft - 4, kTop + kHeight, "0", "end");
    body += Label(width - 36, kTop + 8, "100 %");
    std::string line;
    int64_t cumulative = 0;
    for (std::size_t i = 0; i < causes.size(); ++i) {
        const CauseRow& row = causes[i];
        const double x = kLeft + static_cast<double>(i) * kBar + 6;
        // Bars are scaled to the largest count: with `largest` 40, a count of 10 is 45 pixels
        // tall.
        const double h = kHeight * static_cast<double>(row.mainRuns) / static_cast<double>(largest);
        body += Format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.0f\" height=\"%.1f\" fill=\"#c0504d\"><title>", x,
                       kTop + kHeight - h, kBar - 12, h) +
                Escaped(CauseName(row.cause)) + ": " + std::to_string(row.mainRuns) + " runs</title></rect>";
        body += Label(x + (kBar - 12) / 2.0, kTop + kHeight - h - 3, std::to_string(row.mainRuns), "middle");
        body += Format("<text x=\"%.1f\" y=\"%.0f\" transform=\"rotate(40 %.1f %.0f)\">", x + 4, kTop + kHeight + 12, x + 4,
                       kTop + kHeight + 12) +
                Escaped(CauseName(row.cause)) + "</text>";
        cumulative += row.mainRuns;
        // Causes are drawn in the order given, and the line plots the running share of all main
        // runs. Counts of 30, 20 and 10 give 0.5, 0.83 and 1, so with any runs the line ends at
        // the 100 % level.
        const double share = total > 0 ? static_cast<double>(cumulative) / static_cast<double>(total) : 0;
        line += Format("%.1f,%.1f ", x + (kBar - 12) / 2.0, kTop + kHeight * (1 - share));
    }
    if (!line.empty())
        body += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"#1f4e79\" stroke-width=\"2\"/>";
    // The canvas grows right and down by the slant, so the rotated names are not cut off. The
    // space below the axis is never under 140 pixels.
    return Svg(width + slant, kTop + kHeight + std::max(140, 24 + slant), body);
}

// Cells are read row by row at index r * columns + k, so `cells` must hold rows × columns entries.
// A cell with no runs is left blank and kept out of the range. That is also why the failure rate,
// which divides by runs, is only taken for cells with runs.
std::string HeatMap(const HeatLayout& layout, HeatQuantity quantity) {
    constexpr int kLeft = 52, kTop = 30;
    const int columns = layout.shape.columns, rows = layout.shape.rows;
    // The failure rate and the spread run from 0 to the highest value present.
    double low = 0, high = 0;
    bool first = true;
    auto value = [&](const HeatCell& cell) {
        switch (quantity) {
        case HeatQuantity::FailureRate: return static_cast<double>(cell.failures) / static_cast<double>(cell.runs);
        case HeatQuantity::Mean: return cell.mean;
        case HeatQuantity::Spread: return cell.deviation;
        }
        return 0.0;
    };
    for (const HeatCell& cell : layout.cells) {
        if (cell.runs == 0) continue;
        const double v = value(cell);
        // The first cell with runs sets both ends; later cells only widen them.
        low = first ? v : std::min(low, v);
        high = first ? v : std::max(high, v);
        first = false;
    }
    if (quantity != HeatQuantity::Mean) {
        low = 0;
    } else {
        // Centred on the median mean with at least the departure the calibration tool
        // judges on either side, so a batch whose panels are healthy stays pale and only a
        // real drift of cells is strong.
        std::vector<double> means;
        for (const HeatCell& cell : layout.cells)
            if (cell.runs > 0) means.push_back(cell.mean);
        if (!means.empty()) {
            // For an even count this takes the upper middle: with four means 1, 2, 3, 4 it picks
            // 3. The half-width is the largest of twice the tolerance and the distance to either
            // end, so the scale stays symmetric about the median and both extremes fit.
            std::nth_element(means.begin(), means.begin() + static_cast<std::ptrdiff_t>(means.size() / 2), means.end());
            const double median = means[means.size() / 2];
            const double half = std::max({2.0 * testlog::kDefaultChannelTolerance, high - median, median - low});
            low = median - half;
            high = median + half;
        }
    }
    // A map where every value is equal gets a range of 1, so every cell gets t = 0, the first
    // colour.
    const double range = high > low ? high - low : 1;
    // wideLayout swaps which name goes on the rows and which on the columns.
    const char* rowAxis = layout.shape.wideLayout ? "Rx" : "Tx";
    const char* columnAxis = layout.shape.wideLayout ? "Tx" : "Rx";
    std::string body;
    for (int r = 0; r < rows; ++r) {
        // Rows are labelled every fifth row and on the last, as 1-based two-digit numbers, for
        // example 01, 06, 11.
        if (r % 5 == 0 || r == rows - 1)
            body += Label(kLeft - 4, kTop + r * kCellSize + 8, rowAxis + Format("%02.0f", r + 1), "end",
                          " font-size=\"8\"");
        for (int k = 0; k < columns; ++k) {
            const HeatCell& cell = layout.cells[static_cast<std::size_t>(r * columns + k)];
            if (cell.runs == 0) continue;
            const double v = value(cell);
            const double t = (v - low) / range;
            const std::string fill = quantity == HeatQuantity::FailureRate ? Colour(kFailureScale, t)
                                     : quantity == HeatQuantity::Mean      ? Colour(kMeanScale, t)
                                                                           : Colour(kSpreadScale, t);
            body += "<rect x=\"" + std::to_string(kLeft + k * kCellSize) + "\" y=\"" + std::to_string(kTop + r * kCellSize) +
                    "\" width=\"" + std::to_string(kCellSize) + "\" height=\"" + std::to_string(kCellSize) + "\" fill=\"" +
                    fill + "\"><title>" + rowAxis + Format("[%02.0f] ", r + 1) + columnAxis +
                    Format("[%02.0f]: %.2f %% out of range, mean %.1f, standard deviation %.2f", k + 1,
                           100.0 * static_cast<double>(cell.failures) / static_cast<double>(cell.runs), cell.mean,
                           cell.deviation) +
                    Format(" (%.0f runs)</title></rect>", static_cast<double>(cell.runs));
        }
    }
    // Columns are labelled every eighth, starting at column 01.
    for (int k = 0; k < columns; k += 8)
        body += Label(kLeft + k * kCellSize, kTop - 4, std::string(columnAxis) + Format("%02.0f", k + 1), "start",
                      " font-size=\"8\"");
    // The scale beneath the map.
    const int scaleTop = kTop + rows * kCellSize + 10;
    // The scale is 50 swatches of 4 pixels each, spanning t from 0 to 1 over 200 pixels. That is
    // why the high label is placed at kLeft + 200.
    for (int i = 0; i < 50; ++i) {
        const double t = i / 49.0;
        const std::string fill = quantity == HeatQuantity::FailureRate ? Colour(kFailureScale, t)
                                 : quantity == HeatQuantity::Mean      ? Colour(kMeanScale, t)
                                                                       : Colour(kSpreadScale, t);
        body += Format("<rect x=\"%.0f\" y=\"%.0f\" width=\"4\" height=\"10\" fill=\"", kLeft + i * 4, scaleTop) + fill + "\"/>";
    }
    const char* unit = quantity == HeatQuantity::FailureRate ? "%.2f %%" : "%.1f";
    // Failure rates are kept as fractions and shown as percentages: 0.0125 reads 1.25 %.
    const double factor = quantity == HeatQuantity::FailureRate ? 100 : 1;
    // A map of one value (no cell out of range, say) says so rather than showing an empty scale.
    if (high > low) {
        body += Label(kLeft, scaleTop + 22, Format(unit, low * factor));
        body += Label(kLeft + 200, scaleTop + 22, Format(unit, high * factor), "end");
    } else {
        body += Label(kLeft, scaleTop + 22, "every cell " + Format(unit, low * factor));
    }
    // The width is never under kLeft + 210, so the 200-pixel scale fits under a narrow map.
    return Svg(std::max(kLeft + columns * kCellSize + 8, kLeft + 210), scaleTop + 30, body);
}

namespace {

// Labels under a time axis of evenly spaced periods: the first, the last and as many
// between as fit without touching, each with a tick.
std::string PeriodLabels(const std::vector<std::string>& periods, double left, double width, double axisY) {
    const std::size_t n = periods.size();
    if (n == 0) return {};
    if (n == 1) return Label(left + width / 2.0, axisY + 14, periods[0], "middle");
    std::size_t longest = 0;
    for (const std::string& period : periods) longest = std::max(longest, period.size());
    // The first label reaches right from its tick and the next is centred on its own: ticks
    // one and a half labels' width apart (6.5 px a character at the charts' size) and a gap.
    const double room = 1.5 * 6.5 * static_cast<double>(longest) + 16;
    // For example, a 640-pixel axis with five-character labels needs 64.75 pixels per label. That
    // gives 640 / 64.75 = 9, plus 1, so 10 labels, held between 2 and the number of periods.
    const std::size_t shown = std::clamp<std::size_t>(static_cast<std::size_t>(width / room) + 1, 2, n);
    std::string body;
    for (std::size_t k = 0; k < shown; ++k) {
        // Spreads the shown labels over the indices 0..n-1, rounding to the nearest index. With n
        // = 24 and 10 shown, k = 1 gives index 3 and k = 9 gives 23, so the first and last periods
        // are always labelled.
        const std::size_t i = (k * (n - 1) + (shown - 1) / 2) / (shown - 1);
        const double x = left + width * static_cast<double>(i) / static_cast<double>(n - 1);
        body += Format("<line x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\" stroke=\"#555\"/>", x, axisY, x, axisY + 4);
        // The first label is anchored at its start and the last at its end, so neither runs past
        // the ends of the axis.
        body += Label(x, axisY + 14, periods[i], k == 0 ? "start" : k + 1 == shown ? "end" : "middle");
    }
    return body;
}

}  // namespace

std::string StrayChart(const std::vector<StrayPoint>& points) {
    constexpr int kLeft = 44, kTop = 10, kWidth = 640, kHeight = 180;
    if (points.empty()) return Svg(kLeft + kWidth, 30, Label(kLeft, 18, "no runs with an IC stray"));
    // The vertical scale spans the lowest minimum to the highest maximum of all points; a flat
    // series gets a range of 1.
    double low = points[0].minimum, high = points[0].maximum;
    for (const StrayPoint& p : points) low = std::min(low, p.minimum), high = std::max(high, p.maximum);
    const double range = high > low ? high - low : 1;
    // A single point has a step of 0 and sits at the left edge.
    const double step = points.size() > 1 ? static_cast<double>(kWidth) / static_cast<double>(points.size() - 1) : 0;
    auto x = [&](std::size_t i) { return kLeft + step * static_cast<double>(i); };
    auto y = [&](double v) { return kTop + kHeight * (1 - (v - low) / range); };
    std::string band, upper, lower, mean, body;
    for (std::size_t i = 0; i < points.size(); ++i) {
        upper += Format("%.1f,%.1f ", x(i), y(points[i].maximum));
        mean += Format("%.1f,%.1f ", x(i), y(points[i].mean));
    }
    // The lower edge is walked right to left, so the polygon's outline closes the band between the
    // maximum and minimum lines.
    for (std::size_t i = points.size(); i-- > 0;) lower += Format("%.1f,%.1f ", x(i), y(points[i].minimum));
    body += "<polygon points=\"" + upper + lower + "\" fill=\"#c6dbef\" stroke=\"none\"/>";
    body += "<polyline points=\"" + mean + "\" fill=\"none\" stroke=\"#08519c\" stroke-width=\"1.5\"/>";
    body += Format("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"#555\"/>", kLeft, kTop + kHeight,
                   kLeft + kWidth, kTop + kHeight);
    body += Label(kLeft - 4, kTop + 8, Format("%.1f", high), "end");
    body += Label(kLeft - 4, kTop + kHeight, Format("%.1f", low), "end");
    std::vector<std::string> hours;
    for (const StrayPoint& p : points) hours.push_back(p.hour + ":00");
    body += PeriodLabels(hours, kLeft, kWidth, kTop + kHeight);
    return Svg(kLeft + kWidth + 20, kTop + kHeight + 22, body);
}

}  // namespace lineresults

namespace lineresults {

namespace {

// A control chart as drawn: one point per period with its own limits about a centre line,
// on a scale from `low` to `high`.
struct ControlPlot {
    struct Point {
        // These hold the plotted value and that point's own limits, in the same units as the
        // chart's low and high.
        double value = 0, lower = 0, upper = 0;
        bool marked = false;
        std::string title, anchor;  // the tooltip; the in-page link, or empty
    };
    std::vector<Point> points;
    double centre = 0, low = 0, high = 1;
    std::vector<std::string> periods;  // under the points, in order
    std::string lowText, highText, centreText, caption;
};

std::string ControlChart(const ControlPlot& plot) {
    constexpr int kLeft = 56, kTop = 10, kWidth = 560, kHeight = 120;
    const std::size_t n = plot.points.size();
    const double step = n > 1 ? static_cast<double>(kWidth) / static_cast<double>(n - 1) : 0;
    // A single point is drawn in the middle of the axis, not at its left edge.
    auto x = [&](std::size_t i) { return kLeft + (n > 1 ? step * static_cast<double>(i) : kWidth / 2.0); };
    // Low must be below high: PChartSvg keeps high above 0 with low at 0, and MeanChartSvg pads
    // both ends.
    auto y = [&](double v) { return kTop + kHeight * (plot.high - v) / (plot.high - plot.low); };
    std::string upper, lower, line, dots;
    for (std::size_t i = 0; i < n; ++i) {
        const ControlPlot::Point& p = plot.points[i];
        upper += Format("%.1f,%.1f ", x(i), y(p.upper));
        lower += Format("%.1f,%.1f ", x(i), y(p.lower));
        line += Format("%.1f,%.1f ", x(i), y(p.value));
        std::string dot = Format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.0f\" fill=\"", x(i), y(p.value), p.marked ? 4 : 2) +
                          (p.marked ? "#b2182b" : "#08519c") + "\"><title>" + Escaped(p.title) + "</title></circle>";
        // A point with an anchor becomes an in-page link around its dot.
        if (!p.anchor.empty()) dot = "<a href=\"#" + p.anchor + "\">" + dot + "</a>";
        dots += dot;
    }
    std::string body;
    // Each period has its own limits, so the limits are drawn as dashed lines joined point to
    // point, not as straight rules.
    body += "<polyline points=\"" + upper + "\" fill=\"none\" stroke=\"#d6604d\" stroke-dasharray=\"4 3\"/>";
    body += "<polyline points=\"" + lower + "\" fill=\"none\" stroke=\"#d6604d\" stroke-dasharray=\"4 3\"/>";
    body += Format("<line x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\" stroke=\"#777\"/>", kLeft, y(plot.centre),
                   kLeft + kWidth, y(plot.centre));
    // The dots go after the value line, so they are drawn over it.
    body += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"#08519c\" stroke-width=\"1\"/>" + dots;
    body += Format("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"#555\"/>", kLeft, kTop + kHeight,
                   kLeft + kWidth, kTop + kHeight);
    body += Format("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"#555\"/>", kLeft, kTop, kLeft,
                   kTop + kHeight);
    body += Label(kLeft - 4, kTop + 8, plot.highText, "end");
    body += Label(kLeft - 4, kTop + kHeight, plot.lowText, "end");
    body += Label(kLeft + kWidth + 4, y(plot.centre) + 4, plot.centreText);
    body += PeriodLabels(plot.periods, kLeft, kWidth, kTop + kHeight);
    body += Label(kLeft + kWidth / 2.0, kTop + kHeight + 28, plot.caption, "middle");
    // The extra 110 pixels on the right hold the centre line's label.
    return Svg(kLeft + kWidth + 110, kTop + kHeight + 34, body);
}

// "runs failing per day (%); dashed: ...": what a chart shows, its unit and its limits.
std::string Caption(const char* what, const char* periodName, const std::string& unit) {
    // For example, "runs failing per ", "day" and "%" give "runs failing per day (%); dashed:
    // 3-sigma limits of each day's own runs".
    return std::string(what) + periodName + " (" + unit + "); dashed: 3-sigma limits of each " + periodName +
           "'s own runs";
}

}  // namespace

std::string PChartSvg(const PChart& chart, const char* periodName, const std::vector<std::string>& anchors) {
    if (chart.points.empty()) return Svg(616, 30, Label(56, 18, "no runs"));
    ControlPlot plot;
    plot.high = 0;
    for (const ChartPoint& p : chart.points) plot.high = std::max({plot.high, p.upper, p.fraction});
    // The scale reaches 10 % above the highest upper limit or fraction: a top of 0.04 becomes
    // 0.044, labelled 4.4 %. A chart with no failures and no limits gets a 1 % scale.
    plot.high = plot.high > 0 ? plot.high * 1.1 : 0.01;  // a line without failures still gets a scale
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        const ChartPoint& p = chart.points[i];
        const bool marked = p.signal != Signal::None;
        // A point is marked when it carries any signal. Anchors pair with points by index, and
        // points past the end of `anchors` get no link.
        plot.points.push_back({p.fraction, p.lower, p.upper, marked,
                               p.count.period +
                                   Format(": %.0f of %.0f runs failed, %.2f %%", static_cast<double>(p.count.failed),
                                          static_cast<double>(p.count.runs), 100 * p.fraction) +
                                   Format(" (limits %.2f %% to %.2f %%)", 100 * p.lower, 100 * p.upper) +
                                   (marked ? ", " + SignalText(p, chart.centre) : ""),
                               i < anchors.size() ? anchors[i] : std::string()});
    }
    plot.centre = chart.centre;
    plot.lowText = "0 %";
    plot.highText = Format("%.1f %%", 100 * plot.high);
    plot.centreText = Format("centre %.2f %%", 100 * chart.centre);
    for (const ChartPoint& p : chart.points) plot.periods.push_back(p.count.period);
    plot.caption = Caption("runs failing per ", periodName, "%");
    return ControlChart(plot);
}

std::string MeanChartSvg(const MeanChart& chart, const char* periodName, const char* unit) {
    if (chart.points.empty()) return Svg(616, 30, Label(56, 18, "no runs with an IC stray"));
    ControlPlot plot;
    plot.low = plot.high = chart.centre;
    for (const MeanPoint& p : chart.points)
        plot.low = std::min({plot.low, p.lower, p.mean}), plot.high = std::max({plot.high, p.upper, p.mean});
    // The padding is a tenth of the span, but at least 0.5 on each side. For example, 2 to 4 pads
    // by 0.5 to give 1.5 to 4.5.
    const double pad = std::max(0.5, (plot.high - plot.low) * 0.1);
    plot.low -= pad, plot.high += pad;
    for (const MeanPoint& p : chart.points)
        plot.points.push_back({p.mean, p.lower, p.upper, p.outside,
                               p.period +
                                   Format(": mean %.2f of %.0f runs (limits %.2f to %.2f)", p.mean,
                                          static_cast<double>(p.values), p.lower, p.upper) +
                                   (p.outside ? ", beyond its limits" : ""),
                               ""});
    plot.centre = chart.centre;
    plot.lowText = Format("%.1f", plot.low);
    plot.highText = Format("%.1f", plot.high);
    plot.centreText = Format("centre %.2f", chart.centre);
    for (const MeanPoint& p : chart.points) plot.periods.push_back(p.period);
    plot.caption = Caption("mean IC stray per ", periodName, unit);
    return ControlChart(plot);
}

}  // namespace lineresults
