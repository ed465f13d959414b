#include "tools/testlog/RunTally.h"

#include <algorithm>
#include <set>
#include <vector>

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

void CRunTally::Add(const LogRecord& record) {
    ++runs;
    passed += record.Passed();
    ++test1[record.test1.verdict];
    ++test2[record.Outcome()];

    std::set<std::pair<int, int>> failedPairs;
    for (const ShortPair& pair : record.test1.pairs)
        if (!pair.pass) failedPairs.insert({pair.channelA, pair.channelB});
    for (const auto& pair : failedPairs) ++pairs[pair];

    if (!record.test2.matrix) return;
    const MutualMatrix& matrix = *record.test2.matrix;
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        const MatrixRow& row = matrix.rows[r];
        const std::string label = matrix.RowLabel(r);
        for (std::size_t k = 0; k < row.channels.size(); ++k)
            if (row.channels[k].outOfRange) ++cells[label + " " + matrix.ColumnLabel(k)];
        if (row.icStrayFlagged) ++cells[label + " " + matrix.ColumnLabel(row.channels.size() + 1)];
        if (row.deviationSum != 0) ++rows[label];
    }
}

void CRunTally::Print(std::FILE* out, int files) const {
    auto count = [](const auto& counts, auto key) {
        const auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
    };
    std::fprintf(out, "files: %d, runs: %d", files, runs);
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
    std::fprintf(out, "overall: %d PASS, %d FAIL\n", passed, runs - passed);

    PrintRanking(out, "Test1 pairs failing most", pairs, [](const std::pair<int, int>& pair) {
        return PairText({pair.first, pair.second});
    });
    PrintRanking(out, "Test2 cells out of range most", cells, [](const std::string& cell) { return cell; });
    PrintRanking(out, "Test2 rows over the deviation-sum limit most", rows, [](const std::string& row) { return row; });
}

}  // namespace testlog
