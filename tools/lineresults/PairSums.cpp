/*
 * CPairSums accumulates Test1 pair statistics in maps, per group and then per pair. Write inserts
 * one sums row per pair, then uses the id each row returns to insert its bin counts. Add may be
 * called many times between writes, and only a successful Write clears the maps.
 */
#include "tools/lineresults/PairSums.h"

#include "tools/lineresults/RowInserter.h"

namespace lineresults {

// Rounds toward negative infinity: with width 20, 45 falls in bin 2 and -5 in bin -1, not bin 0 as
// plain division would give.
int PairBin(int value) { return value >= 0 ? value / kPairBinWidth : -((-value + kPairBinWidth - 1) / kPairBinWidth); }

void CPairSums::Add(const PairGroupKey& key, std::span<const testlog::ShortPair> pairs) {
    if (pairs.empty()) return;
    std::map<PairKey, Sums>& group = groups[key];
    for (const testlog::ShortPair& pair : pairs) {
        Sums& sums = group[{pair.channelA, pair.channelB, pair.limit}];
        const int64_t value = pair.value;
        ++sums.runs;
        sums.failures += pair.pass ? 0 : 1;  // the log's own verdict, which the runs' judgement counts
        sums.sum += value;
        // The square is taken on the 64-bit copy of the value.
        sums.squares += value * value;
        ++sums.bins[PairBin(pair.value)];
    }
}

bool CPairSums::Write(CResultsDatabase& db, std::string& error) {
    // The bins name their sums' row by its id, which each row of sums returns.
    CRowInserter addSums(sql::AddPairSums, 10, true), addBins(sql::AddPairBins, 3);
    // Pointers into `groups`, in the order the rows were added, so the n-th returned id is matched
    // to the n-th sums.
    std::vector<const Sums*> written;
    for (const auto& [key, pairs] : groups) {
        const QVariant day = QString::fromStdString(key.day), station = QString::fromStdString(key.station),
                       model = QString::fromStdString(key.model);
        for (const auto& [pair, sums] : pairs) {
            addSums.Add({day, station, model, pair.channelA, pair.channelB, pair.limit, qlonglong(sums.runs),
                         qlonglong(sums.failures), qlonglong(sums.sum), qlonglong(sums.squares)});
            written.push_back(&sums);
        }
    }
    std::size_t next = 0;
    if (!addSums.Write(db, error, [&](int64_t id, const std::string&) {
            if (next < written.size())
                for (const auto& [bin, count] : written[next]->bins) addBins.Add({qlonglong(id), bin, qlonglong(count)});
            ++next;
        }))
        return false;
    // Fewer ids than rows means some sums were written without their bins.
    if (next != written.size()) {
        error = "the pair sums just written cannot be found";
        return false;
    }
    if (!addBins.Write(db, error)) return false;
    groups.clear();
    return true;
}

}  // namespace lineresults
