/*
 * FilterOptions binds the run-choosing options into a RunFilter: --from and --to go through IsDay,
 * and --station and --model go through NotEmptyOption. FilterOrderError then checks the filled
 * filter against itself, and UnknownNames checks its names against the database's.
 */
#include "tools/lineresults/FilterOptions.h"

#include <algorithm>

#include "tools/lineresults/Commands.h"
#include "tools/lineresults/ReportQuery.h"

namespace lineresults {

bool IsDay(const std::string& text) {
    // The shape check comes first, so the stoi calls below only ever see digits.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
    const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
    if (month < 1 || month > 12 || day < 1) return false;
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The bool adds 1 only in February of a leap year: 2024-02-29 passes against 28 + 1, while
    // 2026-02-29 fails against 28.
    return day <= kDays[month - 1] + (month == 2 && leap);
}

std::vector<platform::BoundOption> FilterOptions(std::string_view command, RunFilter& filter) {
    const auto day = [command](const char* name, std::string& kept) -> platform::BoundOption {
        // The setter keeps `kept` by reference, so `filter` must outlive the returned options. An
        // empty returned string means the value was taken.
        return {{name, 0, true}, [command, &kept](const std::string& value) {
                    if (!IsDay(value))
                        return std::string(command) + ": \"" + value + "\" is not a day of the calendar of the form YYYY-MM-DD";
                    kept = value;
                    return std::string();
                }};
    };
    const auto add = [](std::vector<std::string>& kept) {
        return [&kept](const std::string& value) { kept.push_back(value); };
    };
    return {day("from", filter.from), day("to", filter.to),
            NotEmptyOption(command, {"station", 0, true}, add(filter.stations)),
            NotEmptyOption(command, {"model", 0, true}, add(filter.models))};
}

std::string FilterOrderError(const std::string& command, const RunFilter& filter) {
    // Comparing YYYY-MM-DD strings orders them as days. A missing bound leaves nothing to compare.
    if (filter.from.empty() || filter.to.empty() || filter.from <= filter.to) return {};
    return command + ": --from " + filter.from + " lies after --to " + filter.to;
}

bool UnknownNames(const std::string& command, CResultsDatabase& db, const RunFilter& filter, const std::string& source,
                  std::string& usageError, std::string& error) {
    for (const auto& [what, wanted] : {std::pair{"station", &filter.stations}, std::pair{"model", &filter.models}}) {
        std::vector<std::string> known;
        // A database failure returns false with `error` set. An unknown name still returns true,
        // with `usageError` naming only the first such name.
        if (!ReadNames(db, what, known, error)) return false;
        for (const std::string& name : *wanted) {
            if (std::find(known.begin(), known.end(), name) != known.end()) continue;
            std::string list;
            for (const std::string& other : known) list += (list.empty() ? "" : ", ") + other;
            usageError = command + ": no run of " + what + " \"" + name + "\" in " + source + "; its " + what + "s: " +
                         (list.empty() ? "none" : list);
            return true;
        }
    }
    return true;
}

}  // namespace lineresults
