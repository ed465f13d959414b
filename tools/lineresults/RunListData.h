#pragma once
// The failed runs behind the page's counts, as plain data: each run once, and for each
// count the total and the newest runs up to a cut.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/lineresults/RunFacts.h"

namespace lineresults {

struct ListedRun {
    int64_t id = 0;  // in the database
    std::string station, time, day, model, file;
    int64_t line = 0;               // the record's first line in its file
    std::optional<int64_t> record;  // counted from 1; unknown for runs collected by an older version
    std::optional<Cause> mainCause;
    std::vector<std::pair<Cause, std::string>> findings;  // cause and detail, in the order of the causes
};

// The lists of the page: for each key, the total and the newest runs up to a cut.
struct RunLists {
    struct List {
        int number = 0;  // the list's place in the page, which names its anchor
        int64_t total = 0;
        std::vector<std::size_t> shown;  // indices into runs
    };
    std::vector<ListedRun> runs;
    std::map<std::string, List> lists;
    std::size_t cut = 20;
    // The anchor of the list under `key` ("runs-12"); empty when there is none.
    std::string Anchor(const std::string& key) const;
};

// The keys a run is listed under: every failed run, its main cause, each cause it shows,
// each (cause, detail), its station, day, model, station and cause, and its station's and
// the line's p-chart points (per hour when `hourly`).
std::vector<std::string> ListKeys(const ListedRun& run, bool hourly);
// Key helpers, so the page names the lists as ListKeys does.
std::string MainCauseKey(Cause cause);
std::string CauseKey(Cause cause);
std::string DetailKey(Cause cause, const std::string& detail);
std::string StationCauseKey(const std::string& station, Cause cause);
std::string YieldKey(const char* column, const std::string& value);  // "station", "day", "model"
// A point of a p-chart: the runs of `station` (the whole line when empty) in `period`.
std::string PeriodKey(const std::string& station, const std::string& period);
inline constexpr const char* kAllFailedKey = "failed";

}  // namespace lineresults
