/*
 * Renders the run lists the report links to. Link and Anchor record each key the page links, with
 * its title and extra command options. Lists then writes one section per recorded key, in the
 * order the keys were first linked. Each section gives the count, the newest runs shown, and a
 * tervex-testlog runs command carrying the filter's and the key's options, quoted for a shell.
 */
#include "tools/lineresults/RunListHtml.h"

#include <algorithm>

#include "tools/lineresults/RunList.h"
#include "tools/lineresults/SvgCharts.h"

namespace lineresults {

std::string RunsOption(const char* name, const std::string& value) {
    std::string quoted = "'";
    // Quotes for a POSIX shell: each quote closes the quoting, adds an escaped quote and reopens
    // it, so a'b becomes 'a'\''b'.
    for (char c : value) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return std::string(" --") + name + " " + quoted + "'";
}

std::string CRunLinks::Anchor(const std::string& key, const std::string& title, const std::string& options) {
    const std::string anchor = runLists.Anchor(key);
    if (anchor.empty()) return anchor;
    // Each key is recorded once, with the title and options of its first link. A key without a
    // list gives an empty anchor and records nothing.
    if (std::none_of(linked.begin(), linked.end(), [&](const Linked& l) { return l.key == key; }))
        linked.push_back({key, title, options});
    return anchor;
}

std::string CRunLinks::Link(const std::string& key, const std::string& text, const std::string& title,
                            const std::string& options) {
    const std::string anchor = Anchor(key, title, options);
    return anchor.empty() ? text : "<a href=\"#" + anchor + "\">" + text + "</a>";
}

std::string CRunLinks::Lists() const {
    std::string page, filterOptions;
    if (!filter.from.empty()) filterOptions += RunsOption("from", filter.from);
    if (!filter.to.empty()) filterOptions += RunsOption("to", filter.to);
    for (const std::string& station : filter.stations) filterOptions += RunsOption("station", station);
    for (const std::string& model : filter.models) filterOptions += RunsOption("model", model);
    for (const Linked& entry : linked) {
        // at() cannot miss, because only keys with an anchor, and so a list, are recorded.
        const RunLists::List& list = runLists.lists.at(entry.key);
        page += "<div class=\"runs\" id=\"" + runLists.Anchor(entry.key) + "\"><h3>" + Escaped(entry.title) + "</h3><p>" +
                std::to_string(list.total) + " failed run" + (list.total == 1 ? "" : "s");
        // Only a list cut short says how many of the newest are shown.
        if (static_cast<int64_t>(list.shown.size()) < list.total)
            page += ", the newest " + std::to_string(list.shown.size()) + " shown";
        page += "; all of them: <code>tervex-testlog runs --db DATABASE" + Escaped(filterOptions + entry.options) +
                "</code></p><table><tr><th>station</th><th>time</th><th>file</th><th>record</th><th>line</th>"
                "<th>causes</th></tr>";
        for (std::size_t index : list.shown) {
            const ListedRun& run = runLists.runs[index];
            page += "<tr><td>" + Escaped(run.station) + "</td><td>" + Escaped(run.time) + "</td><td class=\"file\">" +
                    Escaped(run.file) + "</td><td>" + (run.record ? std::to_string(*run.record) : "?") + "</td><td>" +
                    std::to_string(run.line) + "</td><td class=\"text\">" + Escaped(FindingsText(run)) + "</td></tr>";
        }
        page += "</table><p class=\"note\"><a href=\"#top\">back to the top</a></p></div>";
    }
    return page;
}

}  // namespace lineresults
