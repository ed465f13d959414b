/*
 * Reads the failed runs that pass a RunFilter, joined with their causes and record numbers, and
 * rebuilds each run from its adjacent result rows. ReadRunLists files each run under the keys
 * ListKeys builds. For each key it keeps the total and the first `cut` runs, which are the newest
 * because rows arrive newest first. The key helpers build tab-joined strings, so the page can ask
 * for the same lists by key.
 */
#include "tools/lineresults/RunList.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <set>

#include "tools/lineresults/FilterCondition.h"

namespace lineresults {

bool RunSelection::Takes(const ListedRun& run) const {
    // With neither field set, every run is taken, even one without findings. With only a cause,
    // any finding of that cause is enough.
    return std::any_of(run.findings.begin(), run.findings.end(), [&](const auto& finding) {
        return (!cause || finding.first == *cause) && (!detail || finding.second == *detail);
    }) || (!cause && !detail);
}

bool ReadFailedRuns(CResultsDatabase& db, const RunFilter& filter, const std::function<void(ListedRun&&)>& each,
                    std::string& error) {
    Condition condition = Where(filter, "r");
    condition.Add("r.passed = 0");
    // A database collected before record numbers were kept, opened only to read, lacks their table.
    const bool numbered = db.Connection().tables().contains("run_records");
    // Each run yields one row per cause row, or a single row with NULL causes when it has none.
    // Ordering by time and then id keeps a run's rows adjacent, which the grouping below relies
    // on.
    const std::string statement =
        std::string("SELECT r.id, r.station, r.run_time, r.day, r.model, r.source_path, r.source_line, ") +
        (numbered ? "n.record_number" : "NULL") +
        ", r.main_cause, c.cause, c.detail FROM runs r LEFT JOIN run_causes c ON c.run_id = r.id" +
        (numbered ? " LEFT JOIN run_records n ON n.run_id = r.id" : "") + condition.where +
        " ORDER BY r.run_time DESC, r.id DESC";
    QSqlQuery query(db.Connection());
    query.setForwardOnly(true);
    if (!query.prepare(QString::fromStdString(statement))) {
        error = CResultsDatabase::Reason(query);
        return false;
    }
    for (std::size_t i = 0; i < condition.values.size(); ++i) query.bindValue(static_cast<int>(i), condition.values[i]);
    if (!query.exec()) {
        error = CResultsDatabase::Reason(query);
        return false;
    }
    auto text = [&](int column) { return query.value(column).toString().toStdString(); };
    std::optional<qlonglong> current;
    ListedRun run;
    auto hand = [&] {
        if (!current) return;
        // The stable sort orders the findings by cause while keeping the details of one cause in
        // the order their rows came.
        std::stable_sort(run.findings.begin(), run.findings.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        each(std::move(run));
        run = {};
    };
    while (query.next()) {
        const qlonglong id = query.value(0).toLongLong();
        if (current != id) {
            hand();
            current = id;
            run.id = id;
            run.station = text(1);
            run.time = text(2);
            run.day = text(3);
            run.model = text(4);
            run.file = text(5);
            run.line = query.value(6).toLongLong();
            if (!query.value(7).isNull()) run.record = query.value(7).toLongLong();
            run.mainCause = testlog::CauseFromName(text(8));
        }
        // Only a name that CauseFromName maps to a Cause adds a finding.
        if (const std::optional<Cause> cause = testlog::CauseFromName(text(9)))
            run.findings.emplace_back(*cause, text(10));
    }
    // A fetch that failed ends the rows early: said, not taken for the end of the list.
    if (query.lastError().isValid()) {
        error = CResultsDatabase::Reason(query);
        return false;
    }
    // The last run has no following id to hand it off. With no rows, current stays empty and
    // nothing is handed.
    hand();
    return true;
}

std::string FindingsText(const ListedRun& run) {
    std::string text;
    for (const auto& [cause, detail] : run.findings)
        text += (text.empty() ? "" : "; ") + std::string(CauseName(cause)) + (detail.empty() ? "" : ": " + detail);
    return text;
}

std::string RunLists::Anchor(const std::string& key) const {
    const auto found = lists.find(key);
    return found == lists.end() ? std::string() : "runs-" + std::to_string(found->second.number);
}

std::string MainCauseKey(Cause cause) { return "main\t" + std::string(CauseName(cause)); }
std::string CauseKey(Cause cause) { return "cause\t" + std::string(CauseName(cause)); }
std::string DetailKey(Cause cause, const std::string& detail) { return CauseKey(cause) + "\t" + detail; }
std::string StationCauseKey(const std::string& station, Cause cause) { return "station\t" + station + "\t" + CauseName(cause); }
std::string YieldKey(const char* column, const std::string& value) { return std::string(column) + "\t" + value; }
std::string PeriodKey(const std::string& station, const std::string& period) { return "period\t" + station + "\t" + period; }

std::vector<std::string> ListKeys(const ListedRun& run, bool hourly) {
    // An hourly period is the first 13 bytes of the run's time, which for "2026-12-13 09:05:35" is
    // "2026-12-13 09".
    const std::string period = hourly ? run.time.substr(0, 13) : run.day;
    std::vector<std::string> keys = {kAllFailedKey, YieldKey("station", run.station), YieldKey("day", run.day),
                                     YieldKey("model", run.model), PeriodKey(run.station, period), PeriodKey("", period)};
    if (run.mainCause) keys.push_back(MainCauseKey(*run.mainCause));
    std::set<Cause> causes;
    for (const auto& [cause, detail] : run.findings) {
        // A cause shown by several findings adds its cause and station keys once; each non-empty
        // detail adds its own key.
        if (causes.insert(cause).second) {
            keys.push_back(CauseKey(cause));
            keys.push_back(StationCauseKey(run.station, cause));
        }
        if (!detail.empty()) keys.push_back(DetailKey(cause, detail));
    }
    return keys;
}

bool ReadRunLists(CResultsDatabase& db, const RunFilter& filter, bool hourly, RunLists& lists, std::string& error) {
    return ReadFailedRuns(db, filter, [&](ListedRun&& run) {
        bool shown = false;
        for (const std::string& key : ListKeys(run, hourly)) {
            auto [entry, added] = lists.lists.try_emplace(key);
            // Numbers count from 1 in the order keys first appear, giving each list its anchor.
            if (added) entry->second.number = static_cast<int>(lists.lists.size());
            RunLists::List& list = entry->second;
            ++list.total;
            if (list.shown.size() < lists.cut) {
                // runs.size() is the index this run takes once pushed below, the same for every
                // key of the run. Runs arrive newest first, so the first `cut` of each key are its
                // newest.
                list.shown.push_back(lists.runs.size());
                shown = true;
            }
        }
        // A run that made no list's cut is counted but not kept.
        if (shown) lists.runs.push_back(std::move(run));
    }, error);
}

}  // namespace lineresults
