#pragma once
// The figures of a line as tervex-testlog summary prints them and as the report's page
// shows them, read back from each, so the two can be compared: runs, PASS, FAIL and yield
// overall and per station, and per failure cause the failed runs under it as their main
// cause, the runs showing it and the places it names most.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace lineresults::test {

struct RunFigures {
    int64_t runs = -1, passed = -1, failed = -1;
    std::string yield;
    bool operator==(const RunFigures&) const = default;
};

struct CauseFigures {
    int64_t mainRuns = -1, showingRuns = -1;
    std::string named;  // the places named most, with their runs, as the line shows them
    bool operator==(const CauseFigures&) const = default;
};

struct LineFigures {
    RunFigures overall;
    std::map<std::string, RunFigures> stations;
    std::map<std::string, CauseFigures> causes;  // by cause name
    bool operator==(const LineFigures&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RunFigures& figures);
std::ostream& operator<<(std::ostream& out, const LineFigures& figures);

LineFigures FiguresOfSummary(const std::string& summary);
LineFigures FiguresOfReport(const std::string& page);

// summary over `folders`, and the report over the same folders collected into a fresh
// SQLite database in `scratch`; an empty `error` when every command succeeded.
struct FiguresBothWays {
    LineFigures summary, report;
    std::string error;
};
FiguresBothWays FiguresOfFolders(const std::vector<std::string>& folders, const std::string& scratch);

}  // namespace lineresults::test
