/*
 * Gathers many judged runs into counts: PASS and FAIL overall, per station and per file; verdicts
 * per test; and, per cause, how many failed runs it mainly explains, how many show it and which
 * details recur. Add judges each record once with JudgeRun and credits the file opened last by
 * AddFile, so a file's records must follow its AddFile. Merge appends another tally's files and
 * failures and sums its counts, so tallies built apart can be joined in file order. Print writes
 * everything and ends with PrintCauses's table.
 */
#include "tools/testlog/RunTally.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "tools/testlog/Wording.h"

namespace testlog {

void CRunTally::AddFile(const std::string& path, const std::string& station) { files.push_back({path, station}); }

void CRunTally::Add(const LogRecord& record, int number) {
    const Judgement judgement = JudgeRun(record);
    // Precondition: AddFile has been called. The run counts for the file added last.
    FileTally& file = files.back();
    // One pass or fail is counted in each of three places; stations creates a station's entry on
    // first use.
    for (Runs* runs : {&overall, &file.runs, &stations[file.station]}) ++(judgement.passed ? runs->passed : runs->failed);
    ++test1[record.test1.verdict];
    ++test2[record.Outcome()];
    if (judgement.passed) return;

    // A failed run adds to its main cause's count once; the loop below counts every cause the run
    // shows.
    ++causes[static_cast<std::size_t>(*judgement.mainCause)].mainRuns;
    // A cause counts once per run even with several findings, while each detail counts per
    // finding. Because JudgeRun keeps each (cause, detail) only once, a detail also counts once
    // per run. Example: two Test2Cell findings at different places add 1 to showingRuns and 1 to
    // each place.
    std::set<Cause> shown;
    for (const Finding& finding : judgement.findings) {
        CauseTally& cause = causes[static_cast<std::size_t>(finding.cause)];
        if (shown.insert(finding.cause).second) ++cause.showingRuns;
        if (!finding.detail.empty()) ++cause.details[finding.detail];
    }
    failures.push_back({file.path, number, judgement});
}

void CRunTally::PrintCauses(std::FILE* out) const {
    std::vector<Cause> order;
    for (int c = 0; c < kCauseCount; ++c)
        if (causes[static_cast<std::size_t>(c)].showingRuns > 0) order.push_back(static_cast<Cause>(c));
    const auto tally = [this](Cause cause) -> const CauseTally& { return causes[static_cast<std::size_t>(cause)]; };
    // Causes start in enum order, so a stable sort by main runs, then by showing runs, leaves ties
    // in precedence order.
    std::stable_sort(order.begin(), order.end(), [&](Cause a, Cause b) {
        return tally(a).mainRuns != tally(b).mainRuns ? tally(a).mainRuns > tally(b).mainRuns
                                                       : tally(a).showingRuns > tally(b).showingRuns;
    });
    std::fprintf(out, "\nfailure causes (failed runs: under their main cause, showing it; the places named most):\n");
    if (order.empty()) std::fprintf(out, "  none\n");
    else std::fprintf(out, "   main  showing  cause\n");
    for (const Cause cause : order) {
        const CauseTally& counts = tally(cause);
        // The map yields details in name order, which the stable sort keeps among equal counts.
        std::vector<std::pair<std::string, int>> details(counts.details.begin(), counts.details.end());
        // Most runs first; equal counts in the order of their names.
        std::stable_sort(details.begin(), details.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        std::string named;
        // Only the first kDetailsPerCause details are named; the rest are counted but not printed.
        for (std::size_t i = 0; i < details.size() && i < kDetailsPerCause; ++i)
            named += (i == 0 ? ": " : ", ") + details[i].first + " (" + std::to_string(details[i].second) + ")";
        // Counts are right-aligned to widths 5 and 7, so they sit under the "main" and "showing"
        // headings.
        std::fprintf(out, "  %5d  %7d  %s%s\n", counts.mainRuns, counts.showingRuns, CauseName(cause), named.c_str());
    }
}

void CRunTally::Merge(CRunTally&& other) {
    // Stations merge by name, verdict counts by key and cause tallies by index, so both tallies
    // must share the Cause order. The files and failures of other are moved out, while its counts
    // stay as they were.
    const auto addRuns = [](Runs& to, const Runs& more) {
        to.passed += more.passed;
        to.failed += more.failed;
    };
    const auto addCounts = [](auto& counts, const auto& more) {
        for (const auto& [key, count] : more) counts[key] += count;
    };
    addRuns(overall, other.overall);
    repeats += other.repeats;
    cutShort += other.cutShort;
    files.insert(files.end(), std::make_move_iterator(other.files.begin()), std::make_move_iterator(other.files.end()));
    failures.insert(failures.end(), std::make_move_iterator(other.failures.begin()),
                    std::make_move_iterator(other.failures.end()));
    for (const auto& [station, runs] : other.stations) addRuns(stations[station], runs);
    addCounts(test1, other.test1);
    addCounts(test2, other.test2);
    for (std::size_t c = 0; c < causes.size(); ++c) {
        causes[c].mainRuns += other.causes[c].mainRuns;
        causes[c].showingRuns += other.causes[c].showingRuns;
        addCounts(causes[c].details, other.causes[c].details);
    }
}

void CRunTally::Print(std::FILE* out) const {
    // Looks a key up without inserting it, since Print is const; a verdict never seen prints 0.
    auto count = [](const auto& counts, auto key) {
        const auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
    };
    const int runs = overall.passed + overall.failed;
    std::fprintf(out, "files: %zu, runs: %d", files.size(), runs);
    if (repeats > 0)
        std::fprintf(out, " (and %s written again after their run, not counted)", Counted(repeats, "record").c_str());
    std::fprintf(out, "\n");
    if (cutShort > 0)
        std::fprintf(out, "cut short: %s at the end of a file, not counted\n", Counted(cutShort, "record").c_str());
    std::fprintf(out, "Test1: %d pass, %d fail, %d not reached\n", count(test1, Verdict::Pass),
                 count(test1, Verdict::Fail), count(test1, Verdict::NotReached));
    std::fprintf(out, "Test2: %d pass, %d fail, %d interrupted, %d not reached\n", count(test2, Test2Outcome::Pass),
                 count(test2, Test2Outcome::Fail), count(test2, Test2Outcome::Interrupted),
                 count(test2, Test2Outcome::NotReached));
    std::fprintf(out, "overall: %d PASS, %d FAIL, yield %s\n", overall.passed, overall.failed,
                 YieldText(overall.passed, runs).c_str());

    std::fprintf(out, "\nby station:\n   runs   PASS   FAIL    yield  station\n");
    // Stations print in name order and files in the order they were added.
    for (const auto& [station, counts] : stations)
        std::fprintf(out, "  %5d  %5d  %5d  %7s  %s\n", counts.passed + counts.failed, counts.passed, counts.failed,
                     YieldText(counts.passed, counts.passed + counts.failed).c_str(), station.c_str());

    std::fprintf(out, "\nby file:\n   PASS   FAIL    yield  file\n");
    for (const FileTally& file : files)
        std::fprintf(out, "  %5d  %5d  %7s  %s\n", file.runs.passed, file.runs.failed,
                     YieldText(file.runs.passed, file.runs.passed + file.runs.failed).c_str(), file.path.c_str());

    std::fprintf(out, "\nfailing records:\n");
    if (failures.empty()) std::fprintf(out, "  none\n");
    for (const FailedRun& failure : failures) {
        // Each failing record lists all its findings under its main cause.
        std::fprintf(out, "  %s record %d (main cause: %s):\n", failure.path.c_str(), failure.number,
                     CauseName(*failure.judgement.mainCause));
        for (const Finding& finding : failure.judgement.findings)
            std::fprintf(out, "    %s\n", FindingText(finding).c_str());
    }
    PrintCauses(out);
}

}  // namespace testlog
