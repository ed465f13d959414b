#include "tools/lineresults/PairSums.h"

namespace lineresults {

int PairBin(int value) { return value >= 0 ? value / kPairBinWidth : -((-value + kPairBinWidth - 1) / kPairBinWidth); }

void CPairSums::Add(const PairGroupKey& key, const testlog::Test1Section& test1) {
    for (const testlog::ShortPair& pair : test1.pairs) {
        PairGroupKey pairKey = key;
        pairKey.channelA = pair.channelA;
        pairKey.channelB = pair.channelB;
        pairKey.limit = pair.limit;
        Sums& sums = groups[pairKey];
        const int64_t value = pair.value;
        ++sums.runs;
        sums.failures += pair.pass ? 0 : 1;  // the log's own verdict, which the runs' judgement counts
        sums.sum += value;
        sums.squares += value * value;
        ++sums.bins[PairBin(pair.value)];
    }
}

bool CPairSums::Write(CResultsDatabase& db, std::string& error) {
    QSqlQuery addSums, addBin;
    if (!groups.empty() && (!db.Prepare(addSums, sql::kAddPairSums, error) || !db.Prepare(addBin, sql::kAddPairBin, error)))
        return false;
    for (const auto& [key, sums] : groups) {
        if (!db.Run(addSums,
                    {QString::fromStdString(key.day), QString::fromStdString(key.station),
                     QString::fromStdString(key.model), key.channelA, key.channelB, key.limit, qlonglong(sums.runs),
                     qlonglong(sums.failures), qlonglong(sums.sum), qlonglong(sums.squares)},
                    error))
            return false;
        if (!addSums.next()) {
            error = "the pair sums just written cannot be found";
            return false;
        }
        const qlonglong id = addSums.value(0).toLongLong();
        addSums.finish();
        for (const auto& [bin, count] : sums.bins)
            if (!db.Run(addBin, {id, bin, qlonglong(count)}, error)) return false;
    }
    groups.clear();
    return true;
}

}  // namespace lineresults
