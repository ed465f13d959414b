/*
 * Builds the line report as one HTML string from a ReportData that is already filled in.
 * RenderReport makes a single CRunLinks from the data's run lists and filter, then passes it to
 * each section in a fixed order: headline, actions, p-charts, yields, causes, stations by cause,
 * capability, Test1, mutual grid and IC stray. Sections call Link or Anchor to turn a count into a
 * link to a list of failed runs, keyed by cause, station, period or detail. links.Lists() then
 * writes those lists at the foot of the page. Each section returns its own HTML, and a section
 * with nothing to show returns a short note in its place.
 */
#include "tools/lineresults/ReportHtml.h"

#include <algorithm>
#include <map>

#include "tools/lineresults/CapabilityHtml.h"
#include "tools/lineresults/RunListHtml.h"
#include "tools/lineresults/SvgCharts.h"
#include "tools/testlog/Wording.h"

namespace lineresults {
namespace {

// Only inline style is allowed by the page's Content-Security-Policy. The ".runs:target" rule
// highlights the run list a link has jumped to.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:24px;color:#222;max-width:1300px}h1{font-size:22px}h2{font-size:17px;"
    "margin-top:28px;border-bottom:1px solid #ccc}h3{font-size:14px}table{border-collapse:collapse;font-size:12px;"
    "margin:8px 0}td,th{border:1px solid #ccc;padding:2px 8px;text-align:right}td:first-child,th:first-child,"
    "td.text,td.file{text-align:left}td.file{font-family:monospace}.maps{display:flex;flex-wrap:wrap;gap:18px}"
    ".note{color:#666;font-size:12px}.big{font-size:20px}.worst{background:#f4a582;font-weight:bold}"
    ".action li{margin:4px 0}.runs:target{background:#fff7d6}code{font-size:12px}";

// Cut to one decimal, never rounded up, as summary writes a yield.
std::string Percent(int64_t part, int64_t whole) { return whole == 0 ? "&ndash;" : testlog::YieldText(part, whole); }
std::string Cell(const std::string& html) { return "<td>" + html + "</td>"; }
std::string Number(int64_t n) { return std::to_string(n); }

// This is the p-charts' period only; the stray charts follow strayHourly instead.
const char* PeriodName(const ReportData& data) { return data.hourly ? "hour" : "day"; }

// An empty name marks the whole line's chart, which is the first of pCharts.
std::string ChartTitle(const PChart& chart) { return chart.name.empty() ? "the whole line" : "station " + chart.name; }

// A p-chart point's runs; the whole line's per day are the day's.
std::string PointKey(const ReportData& data, const PChart& chart, const ChartPoint& point) {
    // The whole line per day uses the day's yield key, so its link opens that day's list.
    return chart.name.empty() && !data.hourly ? YieldKey("day", point.count.period)
                                              : PeriodKey(chart.name, point.count.period);
}

std::string PointOptions(const PChart& chart, const ChartPoint& point) {
    // The first ten characters are the day "YYYY-MM-DD" whether the period is a day or an hour
    // "YYYY-MM-DD hh". An hour's command therefore selects its whole day.
    const std::string day = point.count.period.substr(0, 10);
    return (chart.name.empty() ? "" : RunsOption("station", chart.name)) + RunsOption("from", day) +
           RunsOption("to", day);
}

std::string PointLink(CRunLinks& links, const ReportData& data, const PChart& chart, const ChartPoint& point,
                      const std::string& text) {
    // ":00" is added when hourly, so an hour period reads as a time in the list's title.
    return links.Link(PointKey(data, chart, point), text,
                      "Failed runs of " + ChartTitle(chart) + ", " + point.count.period +
                          (data.hourly ? ":00" : ""),
                      PointOptions(chart, point));
}

// What the last collect left out, marked when it left anything out.
std::string LastCollectText(const std::optional<LastCollect>& last) {
    if (!last) return "<p class=\"note\">last collect: not recorded in this database (collected by a version that kept "
                      "no record of its collects)</p>";
    // Held-back records or broken files mark the whole paragraph with the "worst" class.
    const bool leftOut = last->heldBack > 0 || last->brokenFiles > 0;
    return std::string(leftOut ? "<p class=\"worst\">" : "<p>") + "last collect " + Escaped(last->finished) + ": " +
           Number(last->runsAdded) + " new runs from " + Number(last->filesRead) + " files; " + Number(last->heldBack) +
           " records cut short, held back until complete; " + Number(last->brokenFiles) + " broken files" +
           (leftOut ? " (tervex-testlog collect names them)" : "") + "</p>";
}

std::string Headline(const ReportData& data, CRunLinks& links, const std::string& filterText) {
    // The range is the first and last byDay keys, so those rows are taken in day order. The count
    // in brackets is of days with runs, not calendar days.
    std::string period = data.byDay.empty() ? "no runs"
                                            : data.byDay.front().key + " to " + data.byDay.back().key + " (" +
                                                  Number(static_cast<int64_t>(data.byDay.size())) + " days with runs)";
    const int64_t failed = data.runs - data.passed;
    return "<p class=\"big\">yield " + Percent(data.passed, data.runs) + " &middot; " + Number(data.runs) + " runs, " +
           Number(data.passed) + " PASS, " +
           links.Link(kAllFailedKey, Number(failed) + " FAIL", "Every failed run", "") + "</p><p>" + period +
           " &middot; " + filterText + " &middot; " + Escaped(data.source) + " &middot; made " + data.made + "</p>" +
           LastCollectText(data.lastCollect);
}

std::string ActionSection(const ReportData& data, CRunLinks& links) {
    std::string items;
    // Only points with a signal become items, each linked to its own runs.
    for (const PChart& chart : data.pCharts)
        for (const ChartPoint& point : chart.points)
            if (point.signal != Signal::None)
                items += "<li>" + Escaped(ChartTitle(chart)) + ", " + Escaped(point.count.period) + ": " +
                         PointLink(links, data, chart, point,
                                   Number(point.count.failed) + " of " + Number(point.count.runs) + " runs failed") +
                         " (" + Percent(point.count.failed, point.count.runs) + " failing against " +
                         Percent(static_cast<int64_t>(chart.centre * 1e6), 1000000) + " usual): " +
                         SignalText(point, chart.centre) + "</li>";
    std::string html = "<h2>Needs action</h2><h3>Out of control</h3>";
    html += items.empty() ? "<p class=\"note\">every " + std::string(PeriodName(data)) +
                                " of the line and of each station lies within its limits, with no " +
                                std::to_string(kRunLength) + " in a row on one side of its centre line</p>"
                          : "<ul class=\"action\">" + items + "</ul>";
    // Capability items come between the out-of-control points and the top causes.
    html += CapabilityActions(data);
    html += "<h3>Top causes</h3>";
    if (data.causes.empty()) return html + "<p class=\"note\">no failed runs</p>";
    html += "<ul class=\"action\">";
    const int64_t failed = data.runs - data.passed;
    // At most three causes are listed, taken in data.causes order, which holds the most main-cause
    // runs first.
    for (std::size_t i = 0; i < std::min<std::size_t>(3, data.causes.size()); ++i) {
        const CauseRow& row = data.causes[i];
        const std::string name = CauseName(row.cause);
        html += "<li>" + Escaped(name) + ": " +
                links.Link(MainCauseKey(row.cause), Number(row.mainRuns) + " failed runs",
                           "Failed runs whose main cause is " + name, RunsOption("cause", name)) +
                " (" + Percent(row.mainRuns, failed) + " of the failures)";
        // Only the first detail is named here; the cause table lists them all.
        if (!row.details.empty())
            html += ", most often " + Escaped(row.details[0].first) + " (" +
                    links.Link(DetailKey(row.cause, row.details[0].first), Number(row.details[0].second) + " runs",
                               name + ": " + row.details[0].first,
                               RunsOption("cause", name) + RunsOption("detail", row.details[0].first)) +
                    ")";
        html += "</li>";
    }
    return html + "</ul>";
}

std::string ControlSection(const ReportData& data, CRunLinks& links) {
    std::string html = "<h2>Fraction failing per " + std::string(PeriodName(data)) + " (p-charts)</h2>";
    html += "<p class=\"note\">Each point is the share of a " + std::string(PeriodName(data)) +
            "'s runs that failed. The centre line is the chart's share over the whole range; the dashed limits lie "
            "three standard deviations of a share of that point's own number of runs above and below it, so a " +
            PeriodName(data) + " with few runs has wide limits. A point is marked red when it lies outside its "
            "limits, or when it is the " + std::to_string(kRunLength) +
            "th or later of points in a row on one side of the centre line. A marked point links to its runs.</p>";
    html += "<div class=\"maps\">";
    for (const PChart& chart : data.pCharts) {
        std::vector<std::string> anchors;
        // There is one anchor per point, in point order. It is empty for a point with no signal,
        // and for a signalled point with no failures, which has no runs to list.
        for (const ChartPoint& point : chart.points)
            anchors.push_back(point.signal == Signal::None || point.count.failed == 0
                                  ? std::string()
                                  : links.Anchor(PointKey(data, chart, point),
                                                 "Failed runs of " + ChartTitle(chart) + ", " + point.count.period,
                                                 PointOptions(chart, point)));
        html += "<div><h3>" + Escaped(ChartTitle(chart)) + "</h3>" + PChartSvg(chart, PeriodName(data), anchors) + "</div>";
    }
    html += "</div>";
    // The table is drawn only when the whole line's chart has points.
    if (data.pCharts.empty() || data.pCharts[0].points.empty()) return html;
    // The line's points as a table, folded: the chart says it first.
    html += "<details><summary>The whole line per " + std::string(PeriodName(data)) + " as a table</summary><table><tr><th>" +
            PeriodName(data) + "</th><th>runs</th><th>PASS</th><th>FAIL</th><th>yield</th><th>limits of the share "
            "failing</th></tr>";
    // Each limit is a fraction turned into millionths, as the centre is in ActionSection.
    for (const ChartPoint& point : data.pCharts[0].points)
        html += "<tr>" + Cell(Escaped(point.count.period)) + Cell(Number(point.count.runs)) +
                Cell(Number(point.count.runs - point.count.failed)) +
                Cell(PointLink(links, data, data.pCharts[0], point, Number(point.count.failed))) +
                Cell(Percent(point.count.runs - point.count.failed, point.count.runs)) +
                Cell(testlog::YieldText(static_cast<int64_t>(point.lower * 1e6), 1000000) + " to " +
                     testlog::YieldText(static_cast<int64_t>(point.upper * 1e6), 1000000)) +
                "</tr>";
    return html + "</table></details>";
}

// column serves as the header, the key kind passed to YieldKey and the name of the runs option.
std::string YieldSection(const char* title, const char* column, const std::vector<YieldRow>& rows, CRunLinks& links) {
    std::string html = std::string("<h3>") + title + "</h3>";
    if (rows.empty()) return html + "<p class=\"note\">no runs</p>";
    html += YieldBars(rows);
    html += std::string("<table><tr><th>") + column + "</th><th>runs</th><th>PASS</th><th>FAIL</th><th>yield</th></tr>";
    for (const YieldRow& row : rows)
        html += "<tr>" + Cell(Escaped(row.key)) + Cell(Number(row.runs)) + Cell(Number(row.passed)) +
                Cell(links.Link(YieldKey(column, row.key), Number(row.runs - row.passed),
                                std::string("Failed runs of ") + column + " " + row.key, RunsOption(column, row.key))) +
                Cell(Percent(row.passed, row.runs)) + "</tr>";
    return html + "</table>";
}

std::string CauseSection(const ReportData& data, CRunLinks& links) {
    const int64_t failed = data.runs - data.passed;
    std::string html = "<h2>Failure causes</h2>";
    if (data.causes.empty()) return html + "<p class=\"note\">no failed runs</p>";
    html += "<p class=\"note\">Each failed run counts once under its main cause, the first of its causes in the "
            "order of this list (see tervex-testlog --help, Causes); a run may show further causes (\"runs showing "
            "it\"). Every count links to its runs.</p>";
    html += ParetoChart(data.causes);
    html += "<table><tr><th>cause</th><th>failed runs (main cause)</th><th>share of failures</th><th>cumulative</th>"
            "<th>runs showing it</th><th style=\"text-align:left\">most often (runs)</th></tr>";
    // The cumulative share grows row by row. For example, 40 failures with main causes 24, 10 and
    // 6 read 60.0, 85.0 and 100.0.
    int64_t cumulative = 0;
    for (const CauseRow& row : data.causes) {
        cumulative += row.mainRuns;
        const std::string name = CauseName(row.cause);
        std::string details;
        for (const auto& [detail, runs] : row.details)
            details += (details.empty() ? "" : ", ") + Escaped(detail) + " (" +
                       links.Link(DetailKey(row.cause, detail), Number(runs), name + ": " + detail,
                                  RunsOption("cause", name) + RunsOption("detail", detail)) +
                       ")";
        html += "<tr>" + Cell(Escaped(name)) +
                Cell(links.Link(MainCauseKey(row.cause), Number(row.mainRuns),
                                "Failed runs whose main cause is " + name, RunsOption("cause", name))) +
                Cell(Percent(row.mainRuns, failed)) + Cell(Percent(cumulative, failed)) +
                Cell(links.Link(CauseKey(row.cause), Number(row.showingRuns), "Failed runs showing " + name,
                                RunsOption("cause", name))) +
                "<td class=\"text\">" + details + "</td></tr>";
    }
    return html + "</table>";
}

// Runs showing each cause per station, with the share of the station's runs; the highest
// share of each cause marked.
std::string StationCauseSection(const ReportData& data, CRunLinks& links) {
    std::string html = "<h2>Stations by cause</h2>";
    if (data.causes.empty() || data.byStation.empty()) return html + "<p class=\"note\">no failed runs</p>";
    html += "<p class=\"note\">Failed runs showing each cause at each station, and their share of the station's runs; "
            "the highest share of each cause is marked.</p><table><tr><th>station</th><th>runs</th>";
    // worst holds each cause's highest share over the stations. It is filled in the header loop so
    // that the row loop can compare against it.
    std::map<Cause, double> worst;
    auto total = [&](const std::string& station, Cause cause) {
        // Counts come from the run lists' totals rather than from the CauseRows; a missing key
        // counts as zero.
        const auto found = data.runLists.lists.find(StationCauseKey(station, cause));
        return found == data.runLists.lists.end() ? int64_t{0} : found->second.total;
    };
    for (const CauseRow& row : data.causes) {
        html += "<th>" + Escaped(CauseName(row.cause)) + "</th>";
        for (const YieldRow& station : data.byStation)
            worst[row.cause] = std::max(worst[row.cause], static_cast<double>(total(station.key, row.cause)) /
                                                              static_cast<double>(station.runs));
    }
    html += "</tr>";
    for (const YieldRow& station : data.byStation) {
        html += "<tr>" + Cell(Escaped(station.key)) + Cell(Number(station.runs));
        for (const CauseRow& row : data.causes) {
            const int64_t count = total(station.key, row.cause);
            // The >= marks every station tied for the highest share. Requiring count > 0 keeps a
            // cause seen at no station from marking anything.
            const bool isWorst = count > 0 && static_cast<double>(count) / static_cast<double>(station.runs) >= worst[row.cause];
            const std::string name = CauseName(row.cause);
            html += std::string(isWorst ? "<td class=\"worst\">" : "<td>") +
                    (count == 0 ? "0"
                                : links.Link(StationCauseKey(station.key, row.cause), Number(count),
                                             "Failed runs of station " + station.key + " showing " + name,
                                             RunsOption("station", station.key) + RunsOption("cause", name)) +
                                      " (" + Percent(count, station.runs) + ")") +
                    "</td>";
        }
        html += "</tr>";
    }
    return html + "</table>";
}

std::string HeatSection(const ReportData& data) {
    std::string html = "<h2>Mutual grid</h2>";
    if (data.layouts.empty()) return html + "<p class=\"note\">no runs with a Test2 matrix</p>";
    for (const HeatLayout& layout : data.layouts) {
        html += "<h3>" + Escaped(layout.name) + " (" + Number(layout.runs) + " runs)</h3><div class=\"maps\">";
        // Each layout gets three maps side by side: failure rate, mean and spread.
        const std::pair<HeatQuantity, const char*> maps[] = {
            {HeatQuantity::FailureRate, "share of runs with the cell out of range (%)"},
            {HeatQuantity::Mean, "mean value of the cell (counts)"},
            {HeatQuantity::Spread, "standard deviation of the cell's value (counts)"}};
        for (const auto& [quantity, title] : maps)
            html += std::string("<div><div>") + title + "</div>" + HeatMap(layout, quantity) + "</div>";
        html += "</div>";
    }
    return html;
}

// Each station's mean IC stray as an X-bar chart.
std::string StraySection(const ReportData& data) {
    // With no per-station charts nothing is written; RenderReport writes the section's heading
    // itself.
    if (data.strayCharts.empty()) return {};
    const char* period = data.strayHourly ? "hour" : "day";
    std::string html = "<h3>Per station</h3><p class=\"note\">Each point is the mean of a " + std::string(period) +
                       "'s run means. The centre line is the station's mean over the whole range; the dashed limits lie "
                       "three standard deviations of a mean of that " + period +
                       "'s number of runs about it, the deviation taken within the " + period +
                       "s, so a shift between them shows. A point beyond its limits is red. The records do not state the "
                       "band an IC stray value is judged against (a star marks a value outside it), so none is drawn.</p>"
                       "<div class=\"maps\">";
    for (const MeanChart& chart : data.strayCharts)
        html += "<div><h3>station " + Escaped(chart.name) + "</h3>" + MeanChartSvg(chart, period, "counts") + "</div>";
    return html + "</div>";
}

std::string FilterText(const RunFilter& filter) {
    std::string text;
    auto add = [&](const char* name, const std::vector<std::string>& values) {
        // An empty list, or one whose first value is empty, adds nothing, so unset from and to
        // drop out.
        if (values.empty() || values[0].empty()) return;
        // The name is plural when there are several values. For example, stations {a, b, c} reads
        // "stations a, b or c".
        text += (text.empty() ? "" : "; ") + std::string(name) + (values.size() > 1 ? "s " : " ");  // "stations a or b"
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + Escaped(values[i]);
    };
    add("from", {filter.from});
    add("to", {filter.to});
    add("station", filter.stations);
    add("model", filter.models);
    // The result reads, for example, "runs from X; model m", or "all runs" when nothing is set.
    return text.empty() ? "all runs" : "runs " + text;
}

}  // namespace

std::string RenderReport(const ReportData& data) {
    // One CRunLinks is shared by every section so that Lists at the foot of the page holds every
    // list that was linked.
    CRunLinks links(data.runLists, data.filter);
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
        "<title>Line results</title><style>";
    html += kStyle;
    html += "</style></head><body id=\"top\"><h1>Line results</h1>";
    html += Headline(data, links, FilterText(data.filter));
    html += ActionSection(data, links);
    html += ControlSection(data, links);
    html += "<h2>Yield</h2>";
    html += YieldSection("By station", "station", data.byStation, links);
    html += YieldSection("By model", "model", data.byModel, links);
    html += CauseSection(data, links);
    html += StationCauseSection(data, links);
    html += CapabilitySection(data, links);
    html += Test1Section(data, links);
    html += HeatSection(data);
    html += "<h2>IC stray over time</h2><p class=\"note\">The mean of each run's IC stray values (counts), averaged "
            "per hour, in a band from the lowest to the highest run mean of the hour.</p>";
    html += StrayChart(data.icStray);
    html += StraySection(data);
    html += "<h2>The runs behind the counts</h2><p class=\"note\">Each list holds the newest failed runs behind a "
            "count of this page; the command under its heading prints all of them. The record is numbered from 1 "
            "in its file, as tervex-testlog show and heatmap --record count; the line is the record's first.</p>";
    // This must come after every section, because the sections register their lists as they
    // render.
    html += links.Lists();
    html += "</body></html>\n";
    return html;
}

}  // namespace lineresults
