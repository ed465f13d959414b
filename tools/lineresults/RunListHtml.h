#pragma once
// The page's links from a count to the failed runs behind it, and the lists they lead to.
#include <string>
#include <vector>

#include "tools/lineresults/ReportData.h"

namespace lineresults {

class CRunLinks {
public:
    CRunLinks(const RunLists& lists, const RunFilter& filter) : runLists(lists), filter(filter) {}

    // `text` as a link to the list under `key`, or as it stands when there is none; the
    // list's heading is `title` and `options` choose its runs on the runs command's line.
    std::string Link(const std::string& key, const std::string& text, const std::string& title,
                     const std::string& options);
    // The anchor of the list under `key`, kept for Lists; empty when there is none.
    std::string Anchor(const std::string& key, const std::string& title, const std::string& options);
    // Every list linked, in the order of their first link.
    std::string Lists() const;

private:
    struct Linked {
        std::string key, title, options;
    };
    const RunLists& runLists;
    RunFilter filter;
    std::vector<Linked> linked;
};

// `--cause "Test1 pair"`: an option of the runs command, its value quoted for a shell.
std::string RunsOption(const char* name, const std::string& value);

}  // namespace lineresults
