/*
 * Draws the two Test1 pair charts as SVG text through the Format, Label and Svg helpers. One is a
 * histogram of a pair's binned values with its limit as a red line; the other has a bar per pair
 * showing the share of runs it failed in, each bar optionally a link. Each function gathers its
 * elements in `body` and wraps them with Svg at a size fitted to its margins and labels. When
 * there is nothing to draw, each returns a small SVG holding a single note instead.
 */
#include "tools/lineresults/CapabilityCharts.h"

#include <algorithm>

#include "tools/lineresults/PairSums.h"
#include "tools/lineresults/SvgText.h"

namespace lineresults {
namespace {

// Bins merge so that at most 120 bars are drawn. With last - first = 119, each of 120 bars holds
// one bin; at 120, bars of two bins give 61.
constexpr int kMostBars = 120;  // wider ranges merge neighbouring bins

std::string Axes(double left, double top, double width, double height) {
    return Format("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"#555\"/>", left, top + height,
                  left + width, top + height) +
           Format("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"#555\"/>", left, top, left, top + height);
}

}  // namespace

std::string PairHistogram(const PairCapability& pair, const std::vector<std::pair<int, int64_t>>& bins) {
    constexpr int kLeft = 56, kTop = 24, kWidth = 600, kHeight = 150;
    if (bins.empty()) return Svg(kLeft + kWidth, 30, Label(kLeft, 18, "no values"));
    // Bars of `merge` bins each, over a range that holds every bin and the limit.
    const int limitBin = PairBin(pair.limit);
    // bins.front() and bins.back() serve as the lowest and highest bin, so `bins` must come in
    // ascending bin order.
    const int first = std::min(bins.front().first, limitBin), last = std::max(bins.back().first, limitBin);
    // For last - first = 300, merge is 3, giving 300 / 3 + 1 = 101 bars.
    const int merge = (last - first) / kMostBars + 1;
    std::vector<int64_t> bars(static_cast<std::size_t>((last - first) / merge + 1));
    // Bar k takes in bins first + k * merge up to first + k * merge + merge - 1.
    for (const auto& [bin, count] : bins) bars[static_cast<std::size_t>((bin - first) / merge)] += count;
    const int64_t tallest = *std::max_element(bars.begin(), bars.end());
    const double low = static_cast<double>(first) * kPairBinWidth;
    const double span = static_cast<double>(bars.size()) * merge * kPairBinWidth;
    auto x = [&](double value) { return kLeft + kWidth * (value - low) / span; };
    // Each bar is drawn one pixel narrower than its slot to leave a gap, but never narrower than
    // one pixel.
    const double barWidth = static_cast<double>(kWidth) / static_cast<double>(bars.size());
    const int width = merge * kPairBinWidth;
    std::string body;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (bars[i] == 0) continue;
        const double from = low + static_cast<double>(i) * width;
        const double height = kHeight * static_cast<double>(bars[i]) / static_cast<double>(tallest);
        body += Format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#4393c3\">", x(from),
                       kTop + kHeight - height, std::max(1.0, barWidth - 1), height) +
                Format("<title>%.0f to %.0f: %.0f values</title></rect>", from, from + width - 1,
                       static_cast<double>(bars[i]));
    }
    body += Axes(kLeft, kTop, kWidth, kHeight);
    // The limit: a value must lie above it to pass.
    const double limitX = x(pair.limit);
    body += Format("<line x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\" stroke=\"#b2182b\" stroke-width=\"2\"/>", limitX,
                   kTop - 10, limitX, kTop + kHeight);
    body += Label(limitX + 4, kTop - 2, "limit " + std::to_string(pair.limit) + " (a value must lie above it)", "start",
                  " fill=\"#b2182b\"");
    body += Label(kLeft - 4, kTop + 8, std::to_string(tallest), "end");
    body += Label(kLeft - 4, kTop + kHeight, "0", "end");
    body += Label(kLeft, kTop + kHeight + 14, Format("%.0f", low));
    body += Label(kLeft + kWidth, kTop + kHeight + 14, Format("%.0f", low + span), "end");
    body += Label(kLeft + kWidth / 2.0, kTop + kHeight + 28,
                  "value of " + pair.Name() + " (counts); bars of " + std::to_string(width) +
                      " counts, as high as the runs with a value in them",
                  "middle");
    // The extra 20 on the right and 34 below leave room for the end labels and the caption.
    return Svg(kLeft + kWidth + 20, kTop + kHeight + 34, body);
}

std::string PairFailureBars(const std::vector<PairCapability>& pairs, const std::vector<std::string>& anchors) {
    constexpr int kLeft = 56, kTop = 10, kHeight = 120, kBar = 7;
    double highest = 0;
    // Shares are compared rather than counts, since pairs may have been measured in different
    // numbers of runs. Pairs with no runs are passed over.
    for (const PairCapability& pair : pairs)
        if (pair.spread.runs > 0)
            highest = std::max(highest, static_cast<double>(pair.failures) / static_cast<double>(pair.spread.runs));
    // Each pair gets seven pixels, but the chart is at least 200 wide.
    const int width = std::max(200, static_cast<int>(pairs.size()) * kBar);
    if (highest == 0) return Svg(kLeft + width, 30, Label(kLeft, 18, "no pair failed in these runs"));
    std::string body;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const PairCapability& pair = pairs[i];
        const double x = kLeft + static_cast<double>(i) * kBar;
        // Every eighth pair, in the order given, is labelled with its first channel whether or not
        // it failed.
        if (i % 8 == 0) body += Label(x, kTop + kHeight + 12, std::to_string(pair.channelA), "start", " font-size=\"9\"");
        if (pair.failures == 0) continue;
        const double share = static_cast<double>(pair.failures) / static_cast<double>(pair.spread.runs);
        // Bars are at least one pixel high so that a rare failure stays visible: a share of 0.0005
        // against a highest share of 0.1 would otherwise be 0.6 high.
        const double height = std::max(1.0, kHeight * share / highest);
        std::string bar = Format("<rect x=\"%.0f\" y=\"%.1f\" width=\"%.0f\" height=\"%.1f\" fill=\"#d6604d\">", x,
                                 kTop + kHeight - height, kBar - 1, height) +
                          "<title>" + pair.Name() +
                          Format(": failed in %.0f of %.0f runs (%.2f %%)</title></rect>",
                                 static_cast<double>(pair.failures), static_cast<double>(pair.spread.runs), 100 * share);
        // `anchors` may be shorter than `pairs`, and a missing or empty anchor leaves the bar
        // without a link.
        if (i < anchors.size() && !anchors[i].empty()) bar = "<a href=\"#" + anchors[i] + "\">" + bar + "</a>";
        body += bar;
    }
    body += Axes(kLeft, kTop, width, kHeight);
    body += Label(kLeft - 4, kTop + 8, Format("%.1f %%", 100 * highest), "end");
    body += Label(kLeft - 4, kTop + kHeight, "0 %", "end");
    body += Label(kLeft + width / 2.0, kTop + kHeight + 28,
                  "pairs by their first channel (Tx 1 - Tx 2 leftmost); height: share of the runs the pair failed in (%)",
                  "middle");
    return Svg(kLeft + width + 20, kTop + kHeight + 34, body);
}

}  // namespace lineresults
