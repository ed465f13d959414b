/*
 * Renders the report's capability parts as HTML from ReportData. These are a line each for the
 * worst pair and worst mutual cell in the action list, the Capability section with its pair and
 * cell tables and the worst pair's histogram, and the Test1 section of failure bars. An absent
 * data.pairs means a database without pair values, while an empty one means no run reached Test1,
 * and each function states the two cases apart. Pairs and cells are taken to be in worst-first
 * order, since the front of each is shown as the worst. Failure counts and bars link to the
 * matching run lists through CRunLinks.
 */
#include "tools/lineresults/CapabilityHtml.h"

#include <algorithm>
#include <cmath>

#include "tools/lineresults/CapabilityCharts.h"
#include "tools/lineresults/SvgCharts.h"
#include "tools/lineresults/SvgText.h"

namespace lineresults {
namespace {

// Below this a measurement is marked: about 3 values in 1000 beyond its limit.
constexpr double kPoorCpk = 1.0;
// The rows shown before the rest are folded.
constexpr std::size_t kShownRows = 10;

const char* kUnknown =
    "<p class=\"note\">The capability of the Test1 pairs is not known: this database was collected by a version that "
    "kept no pair values. Collect the logs again into a new database to have it.</p>";

// A `poor` cell gets the class "worst", which marks it on the page.
std::string Td(const std::string& html, bool poor = false) { return (poor ? "<td class=\"worst\">" : "<td>") + html + "</td>"; }

// The failure count becomes the link text. The key and the cause and detail options are built the
// same way as Test1Section's anchors.
std::string PairLink(CRunLinks& links, const PairCapability& pair) {
    const std::string name = pair.Name(), cause = CauseName(Cause::Test1Pair);
    return links.Link(DetailKey(Cause::Test1Pair, name), std::to_string(pair.failures), cause + ": " + name,
                      RunsOption("cause", cause) + RunsOption("detail", name));
}

std::string PairRow(CRunLinks& links, const PairCapability& pair) {
    // A Cpk below kPoorCpk is marked, minus infinity included; plus infinity, a pair that never
    // varied and passes, is not.
    return "<tr>" + Td(Escaped(pair.Name())) + Td(std::to_string(pair.limit)) + Td(std::to_string(pair.spread.runs)) +
           Td(PairLink(links, pair)) + Td(Format("%.1f", pair.spread.mean)) + Td(Format("%.1f", pair.spread.deviation)) +
           Td(CpkText(pair.cpk), pair.cpk < kPoorCpk) + "</tr>";
}

std::string CellRow(const CellCapability& cell) {
    // The deviation takes two decimals here, against one for pairs.
    return "<tr>" + Td(Escaped(cell.layout)) + Td(Escaped(cell.name)) + Td(std::to_string(cell.spread.runs)) +
           Td(std::to_string(cell.failures)) + Td(Format("%.1f", cell.spread.mean)) +
           Td(Format("%.2f", cell.spread.deviation)) + Td(CpkText(cell.cpk), cell.cpk < kPoorCpk) + "</tr>";
}

// The first rows of a table, the rest folded under `more`.
template <typename Row, typename Write>
std::string Rows(const std::string& head, const std::vector<Row>& rows, const char* more, Write write) {
    // With 25 rows, the first 10 show and the other 15 fold under "15 pairs more"; with 10 or
    // fewer there is no fold. The folded table repeats the head.
    std::string html = "<table>" + head;
    for (std::size_t i = 0; i < std::min(rows.size(), kShownRows); ++i) html += write(rows[i]);
    html += "</table>";
    if (rows.size() <= kShownRows) return html;
    html += "<details><summary>" + std::to_string(rows.size() - kShownRows) + " " + more + "</summary><table>" + head;
    for (std::size_t i = kShownRows; i < rows.size(); ++i) html += write(rows[i]);
    return html + "</table></details>";
}

}  // namespace

// The cell line is left out entirely when no run had a Test2 matrix, while the pair line always
// appears.
std::string CapabilityActions(const ReportData& data) {
    std::string html = "<h3>Worst capability</h3><ul class=\"action\">";
    if (!data.pairs) html += "<li>Test1 pairs: not known (a database without pair values)</li>";
    else if (data.pairs->empty()) html += "<li>Test1 pairs: no run reached Test1</li>";
    else {
        const PairCapability& pair = data.pairs->front();
        html += "<li><a href=\"#capability\">Test1 pair " + Escaped(pair.Name()) + "</a>: Cpk " + CpkText(pair.cpk) +
                Format(" against its limit %.0f (mean %.1f, standard deviation %.1f)", pair.limit, pair.spread.mean,
                       pair.spread.deviation) +
                "</li>";
    }
    if (!data.cells.empty()) {
        const CellCapability& cell = data.cells.front();
        // The band is derived rather than logged: for tolerance t it runs from min(4t, 116) to
        // max(255 - 4t, 140), so t = 10 gives 40 to 215.
        const MutualBand band = BandOfTolerance(data.tolerance);
        html += "<li><a href=\"#capability\">mutual cell " + Escaped(cell.name) + "</a> of " + Escaped(cell.layout) +
                ": Cpk " + CpkText(cell.cpk) +
                Format(" against the band %.0f to %.0f of tolerance %.0f", band.low, band.high, band.tolerance) + "</li>";
    }
    return html + "</ul>";
}

std::string CapabilitySection(const ReportData& data, CRunLinks& links) {
    std::string html =
        "<h2 id=\"capability\">Capability</h2><p class=\"note\">Cpk is the distance from a measurement's mean to its "
        "nearer limit in units of three standard deviations: at 1, about 1 value in 1000 lies beyond the limit; "
        "below 0 the mean itself does. Cpk below 1 is marked; &infin; means a measurement that never varied and "
        "passes.</p><h3>Test1 pairs against their logged limit, worst first</h3>";
    if (!data.pairs) html += kUnknown;
    else if (data.pairs->empty()) html += "<p class=\"note\">no run reached Test1</p>";
    else {
        html += "<p class=\"note\">A pair passes when its value lies above the limit its record states (a value equal "
                "to it fails), so only the lower limit counts: Cpk = (mean &minus; limit) / (3 &times; standard "
                "deviation). The failed runs link to their list.</p>";
        html += Rows("<tr><th>pair</th><th>limit</th><th>runs</th><th>failed</th><th>mean</th><th>standard "
                     "deviation</th><th>Cpk</th></tr>",
                     *data.pairs, "pairs more", [&](const PairCapability& pair) { return PairRow(links, pair); });
        // The histogram shows the front pair, so data.worstPairBins must hold that pair's bins.
        const PairCapability& worst = data.pairs->front();
        html += "<div>The values of the worst pair, " + Escaped(worst.Name()) + ", against its limit</div>" +
                PairHistogram(worst, data.worstPairBins);
    }
    const MutualBand band = BandOfTolerance(data.tolerance);
    html += "<h3>Mutual cells against their band, worst first</h3>";
    // This returns early, so without cells there is no band note and no table.
    if (data.cells.empty()) return html + "<p class=\"note\">no runs with a Test2 matrix</p>";
    html += "<p class=\"note\">The log does not state the band a mutual cell is judged against; it is the one the "
            "calibration tool derives from a channel tolerance of " +
            std::to_string(band.tolerance) + (band.tolerance == testlog::kDefaultChannelTolerance ? " (as delivered)" : "") +
            ": a value passes from " + std::to_string(band.low) + " to " + std::to_string(band.high) +
            ". Another tolerance is given with report --tolerance. Cpk is taken to the nearer end of the band.</p>";
    return html + Rows("<tr><th>layout</th><th>cell</th><th>runs</th><th>out of range</th><th>mean</th><th>standard "
                       "deviation</th><th>Cpk</th></tr>",
                       data.cells, "cells more", CellRow);
}

std::string Test1Section(const ReportData& data, CRunLinks& links) {
    std::string html = "<h2>Test1 pairs</h2>";
    if (!data.pairs) return html + kUnknown;
    if (data.pairs->empty()) return html + "<p class=\"note\">no run reached Test1</p>";
    // The pairs are copied because data is const and the Capability section relies on the
    // worst-first order. Here they go by channels, then limit, so the bars run from Tx 1 - Tx 2 at
    // the left as the axis caption says.
    std::vector<PairCapability> pairs = *data.pairs;
    std::stable_sort(pairs.begin(), pairs.end(), [](const PairCapability& a, const PairCapability& b) {
        return std::tie(a.channelA, a.channelB, a.limit) < std::tie(b.channelA, b.channelB, b.limit);
    });
    // There is one anchor per pair, in the sorted order, so anchors[i] belongs to pairs[i]. A pair
    // with no failures gets an empty anchor, as it draws no bar.
    std::vector<std::string> anchors;
    for (const PairCapability& pair : pairs) {
        const std::string name = pair.Name(), cause = CauseName(Cause::Test1Pair);
        anchors.push_back(pair.failures == 0 ? std::string()
                                             : links.Anchor(DetailKey(Cause::Test1Pair, name), cause + ": " + name,
                                                            RunsOption("cause", cause) + RunsOption("detail", name)));
    }
    return html + "<p class=\"note\">The share of runs in which each pair was logged FAIL; a bar links to its runs.</p>" +
           PairFailureBars(pairs, anchors);
}

}  // namespace lineresults
