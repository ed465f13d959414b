#include "tools/lineresults/PairSums.h"

namespace lineresults {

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
        sums.squares += value * value;
        ++sums.bins[PairBin(pair.value)];
    }
}

bool CPairSums::Write(CResultsDatabase& db, std::string& error) {
    QSqlQuery addSums, addBin;
    if (!groups.empty() && (!db.Prepare(addSums, sql::kAddPairSums, error) || !db.Prepare(addBin, sql::kAddPairBin, error)))
        return false;
    for (const auto& [key, pairs] : groups) {
        const QVariant day = QString::fromStdString(key.day), station = QString::fromStdString(key.station),
                       model = QString::fromStdString(key.model);
        for (const auto& [pair, sums] : pairs) {
            if (!db.Run(addSums,
                        {day, station, model, pair.channelA, pair.channelB, pair.limit, qlonglong(sums.runs),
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
    }
    groups.clear();
    return true;
}

}  // namespace lineresults
