#include "tools/testlog/RunTally.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "tools/testlog/FailureCauses.h"
#include "tools/testlog/Wording.h"

namespace testlog {
namespace {

constexpr std::size_t kRanked = 10;

template <class Key, class Name>
void PrintRanking(std::FILE* out, const char* heading, const std::map<Key, int>& counts, Name name) {
    std::vector<std::pair<int, Key>> ranked;
    for (const auto& [key, count] : counts) ranked.emplace_back(count, key);
    // Most failures first; equal counts in the order of their keys.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(out, "\n%s (runs, top %zu):\n", heading, kRanked);
    if (ranked.empty()) std::fprintf(out, "  none\n");
    for (std::size_t i = 0; i < ranked.size() && i < kRanked; ++i)
        std::fprintf(out, "  %5d  %s\n", ranked[i].first, name(ranked[i].second).c_str());
}

}  // namespace

void CRunTally::AddFile(const std::string& path) { files.push_back({path}); }

void CRunTally::Add(const LogRecord& record, int number) {
    ++runs;
    const bool pass = record.Passed();
    passed += pass;
    ++(pass ? files.back().passed : files.back().failed);
    if (!pass) failures.push_back({files.back().path, number, FailureCauses(record)});
    ++test1[record.test1.verdict];
    ++test2[record.Outcome()];

    std::set<std::pair<int, int>> failedPairs;
    for (const ShortPair& pair : record.test1.pairs)
        if (!pair.pass) failedPairs.insert({pair.channelA, pair.channelB});
    for (const auto& pair : failedPairs) ++pairs[pair];

    if (!record.test2.matrix) return;
    const MutualMatrix& matrix = *record.test2.matrix;
    for (const OutOfRange& place : FindOutOfRange(matrix)) ++cells[place.name];
    for (std::size_t r = 0; r < matrix.rows.size(); ++r)
        if (matrix.rows[r].deviationSum != 0) ++rows[matrix.RowLabel(r)];
}

void CRunTally::Merge(CRunTally&& other) {
    runs += other.runs;
    passed += other.passed;
    repeats += other.repeats;
    cutShort += other.cutShort;
    files.insert(files.end(), std::make_move_iterator(other.files.begin()), std::make_move_iterator(other.files.end()));
    failures.insert(failures.end(), std::make_move_iterator(other.failures.begin()),
                    std::make_move_iterator(other.failures.end()));
    const auto add = [](auto& counts, const auto& more) {
        for (const auto& [key, count] : more) counts[key] += count;
    };
    add(test1, other.test1);
    add(test2, other.test2);
    add(pairs, other.pairs);
    add(cells, other.cells);
    add(rows, other.rows);
}

void CRunTally::Print(std::FILE* out) const {
    auto count = [](const auto& counts, auto key) {
        const auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
    };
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
    std::fprintf(out, "overall: %d PASS, %d FAIL, yield %s\n", passed, runs - passed,
                 YieldText(passed, runs).c_str());

    std::fprintf(out, "\nby file:\n   PASS   FAIL    yield  file\n");
    for (const FileTally& file : files)
        std::fprintf(out, "  %5d  %5d  %7s  %s\n", file.passed, file.failed,
                     YieldText(file.passed, file.passed + file.failed).c_str(), file.path.c_str());

    std::fprintf(out, "\nfailing records:\n");
    if (failures.empty()) std::fprintf(out, "  none\n");
    for (const FailedRun& failure : failures) {
        std::fprintf(out, "  %s record %d:\n", failure.path.c_str(), failure.number);
        for (const std::string& cause : failure.causes) std::fprintf(out, "    %s\n", cause.c_str());
    }

    PrintRanking(out, "Test1 pairs failing most", pairs, [](const std::pair<int, int>& pair) {
        return PairText({pair.first, pair.second});
    });
    PrintRanking(out, "Test2 values and open lines out of range most", cells,
                 [](const std::string& cell) { return cell; });
    PrintRanking(out, "Test2 rows over the deviation-sum limit most", rows, [](const std::string& row) { return row; });
}

}  // namespace testlog
