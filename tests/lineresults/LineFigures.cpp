/*
 * Reads the same line figures from two outputs of the tool, the plain-text summary and the HTML
 * report, into LineFigures, so tests can compare them field by field. FiguresOfFolders runs
 * summary on the folders, then collects them into a fresh database and reports from it, and parses
 * both results. Each parser leaves a field at its default when its pattern is not found, so a
 * changed output format shows up as a mismatch rather than a crash. The stream operators print
 * figures in gtest failure messages.
 */
#include "tests/lineresults/LineFigures.h"

#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/lineresults/ToolRunner.h"

namespace lineresults::test {
namespace {

// &amp; comes last, so an ampersand it produces is not read again as the start of an earlier
// entity: "&amp;lt;" becomes "&lt;", not "<".
std::string Unescaped(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::string(entity).size(), character);
    return text;
}

// The text of `page` from `heading` to the end of the first table after it.
std::string TableAfter(const std::string& page, const std::string& heading) {
    const std::size_t start = page.find(heading);
    // A missing heading gives an empty text, so no rows are parsed from it.
    if (start == std::string::npos) return {};
    const std::size_t end = page.find("</table>", start);
    // Without a closing table tag, the rest of the page is taken.
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The lines of `text` after the line `heading` up to the next empty line.
std::vector<std::string> BlockAfter(const std::string& text, const std::string& heading) {
    std::vector<std::string> lines;
    // The heading must begin a line, so a heading on the text's very first line is not found.
    const std::size_t start = text.find("\n" + heading);
    if (start == std::string::npos) return lines;
    // Reading starts at the line after the heading and stops at the first empty line or at the
    // end.
    std::istringstream in(text.substr(text.find('\n', start + 1) + 1));
    for (std::string line; std::getline(in, line) && !line.empty();) lines.push_back(line);
    return lines;
}

// stoll throws on text that is not a number. Every caller here passes a group captured by (\d+).
int64_t Number(const std::string& text) { return std::stoll(text); }

}  // namespace

std::ostream& operator<<(std::ostream& out, const RunFigures& f) {
    return out << f.runs << " runs, " << f.passed << " PASS, " << f.failed << " FAIL, yield " << f.yield;
}

std::ostream& operator<<(std::ostream& out, const LineFigures& figures) {
    out << "overall: " << figures.overall << "\n";
    for (const auto& [station, f] : figures.stations) out << "station " << station << ": " << f << "\n";
    for (const auto& [cause, f] : figures.causes)
        out << "cause " << cause << ": " << f.mainRuns << " main, " << f.showingRuns << " showing; " << f.named << "\n";
    return out;
}

LineFigures FiguresOfSummary(const std::string& summary) {
    LineFigures figures;
    std::smatch match;
    // The runs line is found either after a newline or at the very start of the summary.
    if (std::regex_search(summary, match, std::regex(R"(\nfiles: \d+, runs: (\d+))")) ||
        std::regex_search(summary, match, std::regex(R"(^files: \d+, runs: (\d+))")))
        figures.overall.runs = Number(match[1]);
    if (std::regex_search(summary, match, std::regex(R"(\noverall: (\d+) PASS, (\d+) FAIL, yield ([^\n]*))"))) {
        figures.overall.passed = Number(match[1]);
        figures.overall.failed = Number(match[2]);
        // The yield is kept as the rest of its line, text and all.
        figures.overall.yield = match[3];
    }
    // A station line holds runs, passed, failed, a yield that is "--" or "N %", then two spaces
    // and the name. The name is the map key, so a repeated name keeps its last line.
    const std::regex stationLine(R"( +(\d+) +(\d+) +(\d+) +(--|[0-9.]+ %)  (.*))");
    for (const std::string& line : BlockAfter(summary, "by station:"))
        if (std::regex_match(line, match, stationLine))
            figures.stations[match[5]] = {Number(match[1]), Number(match[2]), Number(match[3]), match[4]};
    // A cause line holds two counts, then a name up to the first colon, then an optional detail
    // after ": ". For example, "  3  5  x: y" gives 3, 5, name "x" and detail "y".
    const std::regex causeLine(R"( +(\d+) +(\d+)  ([^:]+?)(?:: (.*))?)");
    for (const std::string& line : BlockAfter(summary, "failure causes"))
        if (std::regex_match(line, match, causeLine))
            figures.causes[match[3]] = {Number(match[1]), Number(match[2]), match[4]};
    return figures;
}

LineFigures FiguresOfReport(const std::string& linkedPage) {
    LineFigures figures;
    // The counts as they read, without the links to their runs.
    const std::string page = std::regex_replace(linkedPage, std::regex("</?a[^>]*>"), "");
    std::smatch match;
    if (std::regex_search(page, match,
                          std::regex(R"(<p class="big">yield ([^<]*?) &middot; (\d+) runs, (\d+) PASS, (\d+) FAIL</p>)")))
        figures.overall = {Number(match[2]), Number(match[3]), Number(match[4]), match[1]};
    const std::string stations = TableAfter(page, "<h3>By station</h3>");
    const std::regex stationRow(R"(<tr><td>([^<]*)</td><td>(\d+)</td><td>(\d+)</td><td>(\d+)</td><td>([^<]*)</td></tr>)");
    for (std::sregex_iterator it(stations.begin(), stations.end(), stationRow), end; it != end; ++it)
        figures.stations[Unescaped((*it)[1])] = {Number((*it)[2]), Number((*it)[3]), Number((*it)[4]), (*it)[5]};
    const std::string causes = TableAfter(page, "<h2>Failure causes</h2>");
    const std::regex causeRow(
        R"(<tr><td>([^<]*)</td><td>(\d+)</td><td>[^<]*</td><td>[^<]*</td><td>(\d+)</td><td class="text">([^<]*)</td>)");
    for (std::sregex_iterator it(causes.begin(), causes.end(), causeRow), end; it != end; ++it)
        figures.causes[Unescaped((*it)[1])] = {Number((*it)[2]), Number((*it)[3]), Unescaped((*it)[4])};
    return figures;
}

FiguresBothWays FiguresOfFolders(const std::vector<std::string>& folders, const std::string& scratch) {
    FiguresBothWays both;
    std::filesystem::create_directories(scratch);
    const std::string db = scratch + "/figures.sqlite", page = scratch + "/figures.html";
    // A fresh database keeps runs from an earlier call from being counted twice in the report.
    std::filesystem::remove(db);
    std::vector<std::string> args{"summary"};
    args.insert(args.end(), folders.begin(), folders.end());
    const ToolRun summary = RunTestLog(args, scratch);
    args = {"collect", "--db", db};
    args.insert(args.end(), folders.begin(), folders.end());
    const ToolRun collect = RunTestLog(args, scratch);
    const ToolRun report = RunTestLog({"report", "--db", db, "-o", page}, scratch);
    // The error collects each step that did not exit with 0, so an empty error means all three ran
    // cleanly.
    for (const auto& [name, run] : {std::pair{"summary", &summary}, {"collect", &collect}, {"report", &report}})
        if (run->exitCode != 0) both.error += std::string(name) + " ended with " + std::to_string(run->exitCode) + ": " + run->err;
    both.summary = FiguresOfSummary(summary.out);
    both.report = FiguresOfReport(ReadFile(page));
    return both;
}

}  // namespace lineresults::test
