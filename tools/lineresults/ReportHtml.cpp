#include "tools/lineresults/ReportHtml.h"

#include "tools/lineresults/SvgCharts.h"
#include "tools/testlog/Wording.h"

namespace lineresults {
namespace {

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:24px;color:#222}h1{font-size:22px}h2{font-size:17px;margin-top:28px;"
    "border-bottom:1px solid #ccc}h3{font-size:14px}table{border-collapse:collapse;font-size:12px;margin:8px 0}"
    "td,th{border:1px solid #ccc;padding:2px 8px;text-align:right}td:first-child,th:first-child{text-align:left}"
    ".maps{display:flex;flex-wrap:wrap;gap:18px}.note{color:#666;font-size:12px}.big{font-size:20px}";

// Cut to one decimal, never rounded up, as summary writes a yield.
std::string Percent(int64_t part, int64_t whole) { return whole == 0 ? "&ndash;" : testlog::YieldText(part, whole); }

std::string Cell(const std::string& html) { return "<td>" + html + "</td>"; }

std::string YieldSection(const char* title, const char* column, const std::vector<YieldRow>& rows) {
    std::string html = std::string("<h3>") + title + "</h3>";
    if (rows.empty()) return html + "<p class=\"note\">no runs</p>";
    html += YieldBars(rows);
    html += std::string("<table><tr><th>") + column + "</th><th>runs</th><th>PASS</th><th>FAIL</th><th>yield</th></tr>";
    for (const YieldRow& row : rows)
        html += "<tr>" + Cell(Escaped(row.key)) + Cell(std::to_string(row.runs)) + Cell(std::to_string(row.passed)) +
                Cell(std::to_string(row.runs - row.passed)) + Cell(Percent(row.passed, row.runs)) + "</tr>";
    return html + "</table>";
}

std::string CauseSection(const ReportData& data) {
    const int64_t failed = data.runs - data.passed;
    std::string html = "<h2>Failure causes</h2>";
    if (data.causes.empty()) return html + "<p class=\"note\">no failed runs</p>";
    html += "<p class=\"note\">Each failed run counts once, under the first of its causes in the order of the "
            "table's last column; a run may show further causes (the column \"runs showing it\").</p>";
    html += ParetoChart(data.causes);
    html += "<table><tr><th>cause</th><th>failed runs</th><th>share of failures</th><th>cumulative</th>"
            "<th>runs showing it</th><th style=\"text-align:left\">most often</th><th>order</th></tr>";
    int64_t cumulative = 0;
    for (const CauseRow& row : data.causes) {
        cumulative += row.mainRuns;
        std::string details;
        for (const auto& [detail, runs] : row.details)
            details += (details.empty() ? "" : ", ") + Escaped(detail) + " (" + std::to_string(runs) + ")";
        html += "<tr>" + Cell(Escaped(CauseName(row.cause))) + Cell(std::to_string(row.mainRuns)) +
                Cell(Percent(row.mainRuns, failed)) + Cell(Percent(cumulative, failed)) +
                Cell(std::to_string(row.showingRuns)) + "<td style=\"text-align:left\">" + details + "</td>" +
                Cell(std::to_string(static_cast<int>(row.cause) + 1)) + "</tr>";
    }
    return html + "</table>";
}

std::string HeatSection(const ReportData& data) {
    std::string html = "<h2>Mutual grid</h2>";
    if (data.layouts.empty()) return html + "<p class=\"note\">no runs with a Test2 matrix</p>";
    for (const HeatLayout& layout : data.layouts) {
        html += "<h3>" + Escaped(layout.name) + " (" + std::to_string(layout.runs) + " runs)</h3><div class=\"maps\">";
        const std::pair<HeatQuantity, const char*> maps[] = {{HeatQuantity::FailureRate, "failure rate per cell"},
                                                             {HeatQuantity::Mean, "mean value"},
                                                             {HeatQuantity::Spread, "spread (standard deviation)"}};
        for (const auto& [quantity, title] : maps)
            html += std::string("<div><div>") + title + "</div>" + HeatMap(layout, quantity) + "</div>";
        html += "</div>";
    }
    return html;
}

std::string FilterText(const RunFilter& filter) {
    std::string text;
    auto add = [&](const char* name, const std::vector<std::string>& values) {
        if (values.empty() || values[0].empty()) return;
        text += (text.empty() ? "" : "; ") + std::string(name) + (values.size() > 1 ? "s " : " ");  // "stations a or b"
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + Escaped(values[i]);
    };
    add("from", {filter.from});
    add("to", {filter.to});
    add("station", filter.stations);
    add("model", filter.models);
    return text.empty() ? "all runs" : "runs " + text;
}

}  // namespace

std::string RenderReport(const ReportData& data) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
        "<title>Line results</title><style>";
    html += kStyle;
    html += "</style></head><body><h1>Line results</h1>";
    html += "<p>" + FilterText(data.filter) + " &middot; " + Escaped(data.source) + "</p>";
    html += "<p class=\"big\">" + std::to_string(data.runs) + " runs, " + std::to_string(data.passed) + " PASS, " +
            std::to_string(data.runs - data.passed) + " FAIL &middot; yield " + Percent(data.passed, data.runs) + "</p>";
    html += "<h2>Yield</h2>";
    html += YieldSection("By day", "day", data.byDay);
    html += YieldSection("By station", "station", data.byStation);
    html += YieldSection("By model", "model", data.byModel);
    html += CauseSection(data);
    html += HeatSection(data);
    html += "<h2>IC stray over time</h2><p class=\"note\">The mean of each run's IC stray values, averaged "
            "per hour, in a band from the lowest to the highest run of the hour.</p>";
    html += StrayChart(data.icStray);
    html += "</body></html>\n";
    return html;
}

}  // namespace lineresults
