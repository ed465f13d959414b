/*
 * Gathers a report's figures from the results database into ReportData. ReadReportData builds one
 * CReader that holds the filter's conditions for the runs, cell-group and pair tables. It then
 * reads run groups, causes, heat-map cells, pair capabilities, the last collect and the run lists,
 * in that order, and stops at the first failure, whose reason lands in the shared error string.
 * Each read binds the condition's values first and any extra values after them, in the order the
 * sql builders place their placeholders. Only when every read succeeds are the mutual cells rated,
 * so RateCells sees complete layouts.
 */
#include "tools/lineresults/ReportQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "tools/lineresults/FilterCondition.h"
#include "tools/lineresults/RunGroups.h"
#include "tools/lineresults/RunList.h"
#include "tools/testlog/Wording.h"

namespace lineresults {
namespace {

// Builds the three conditions once, with the aliases r, g and p that the sql builders use. Every
// failed statement is reported through the caller's error string, which is held by reference and
// so must outlive the reader.
class CReader {
public:
    CReader(CResultsDatabase& db, const RunFilter& filter, std::string& error)
        : db(db), runs(Where(filter, "r")), groups(Where(filter, "g")), pairs(Where(filter, "p")), error(error) {}

    // Runs `statement` with the values of the condition on `table` (none for Table::None)
    // and `more` after them, and hands each row to `row`.
    enum class Table { None, Runs, Groups, Pairs };
    // Binding is positional: a condition with two values and three in `more` binds indexes 0 and
    // 1, then 2, 3 and 4. A failed prepare or exec stores the driver's reason and returns false
    // without calling `row`.
    bool Each(const std::string& statement, Table table, const std::function<void(const QSqlQuery&)>& row,
              const std::vector<QVariant>& more = {}) {
        QSqlQuery query(db.Connection());
        // Rows are visited once, in order, so the driver need not keep earlier ones.
        query.setForwardOnly(true);
        // Table::None uses this default-constructed Condition, shared by every call.
        static const Condition kNone;
        const Condition& condition = table == Table::Runs ? runs : table == Table::Groups ? groups : table == Table::Pairs ? pairs : kNone;
        if (!query.prepare(QString::fromStdString(statement))) return Fail(query);
        for (std::size_t i = 0; i < condition.values.size(); ++i) query.bindValue(static_cast<int>(i), condition.values[i]);
        for (std::size_t i = 0; i < more.size(); ++i)
            query.bindValue(static_cast<int>(condition.values.size() + i), more[i]);
        if (!query.exec()) return Fail(query);
        while (query.next()) row(query);
        return true;
    }
    const std::string& RunsWhere() const { return runs.where; }
    const std::string& GroupsWhere() const { return groups.where; }
    const std::string& PairsWhere() const { return pairs.where; }
    // Older databases may lack a newer table, so callers check for it here before querying it.
    bool Has(const char* table) { return db.Connection().tables().contains(table); }
    Dialect Kind() const { return db.Kind(); }

private:
    bool Fail(const QSqlQuery& query) {
        error = CResultsDatabase::Reason(query);
        return false;
    }
    CResultsDatabase& db;
    Condition runs, groups, pairs;
    std::string& error;
};

using Table = CReader::Table;

std::string Text(const QSqlQuery& query, int column) { return query.value(column).toString().toStdString(); }
int64_t Number(const QSqlQuery& query, int column) { return query.value(column).toLongLong(); }

// Merges three queries into one CauseRow per cause testlog knows: failed runs whose main cause it
// is, runs that show it at all, and its details. Names that CauseFromName rejects are skipped in
// all three queries. Rows end sorted by main runs, then showing runs, both descending; the stable
// sort keeps the map's cause order among ties.
bool ReadCauses(CReader& reader, ReportData& data) {
    std::map<Cause, CauseRow> causes;
    auto row = [&](const QSqlQuery& q) -> CauseRow* {
        const std::optional<Cause> cause = testlog::CauseFromName(Text(q, 0));
        if (!cause) return nullptr;
        // The first sighting creates the row, so a cause seen only in a later query still gets a
        // row, with the counts it lacks left at their defaults.
        CauseRow& entry = causes.try_emplace(*cause).first->second;
        entry.cause = *cause;
        return &entry;
    };
    const bool read =
        reader.Each(sql::MainCauses(reader.RunsWhere()), Table::Runs,
                    [&](const QSqlQuery& q) { if (CauseRow* r = row(q)) r->mainRuns = Number(q, 1); }) &&
        reader.Each(sql::CauseRuns(reader.RunsWhere()), Table::Runs,
                    [&](const QSqlQuery& q) { if (CauseRow* r = row(q)) r->showingRuns = Number(q, 1); }) &&
        reader.Each(sql::CauseDetails(reader.Kind(), reader.RunsWhere()), Table::Runs, [&](const QSqlQuery& q) {
            // Details arrive with the highest count first, so the first kDetailsPerCause kept for
            // each cause are its most frequent.
            if (CauseRow* r = row(q); r && r->details.size() < testlog::kDetailsPerCause) r->details.emplace_back(Text(q, 1), Number(q, 2));
        });
    if (!read) return false;
    for (auto& [cause, entry] : causes) data.causes.push_back(std::move(entry));
    std::stable_sort(data.causes.begin(), data.causes.end(), [](const CauseRow& a, const CauseRow& b) {
        return a.mainRuns != b.mainRuns ? a.mainRuns > b.mainRuns : a.showingRuns > b.showingRuns;
    });
    return true;
}

// Rows come ordered by layout, so a change of name starts a new layout. A name that
// ParseLayoutName rejects is parsed and dropped again for each of its rows. Mean is sum/runs, and
// deviation is sqrt(squares/runs − mean²), clamped at zero against rounding: runs 4, sum 40 and
// squares 416 give mean 10 and sqrt(104 − 100) = 2.
bool ReadCells(CReader& reader, ReportData& data) {
    return reader.Each(sql::CellStats(reader.GroupsWhere()), Table::Groups, [&](const QSqlQuery& q) {
        const std::string name = Text(q, 0);
        if (data.layouts.empty() || data.layouts.back().name != name) {
            const std::optional<LayoutShape> shape = ParseLayoutName(name);
            if (!shape) return;  // not a layout this program writes
            HeatLayout layout;
            layout.name = name;
            layout.shape = *shape;
            // Cells are row-major: with 8 columns, row 2 column 3 is index 19.
            layout.cells.resize(static_cast<std::size_t>(shape->rows * shape->columns));
            data.layouts.push_back(std::move(layout));
        }
        HeatLayout& layout = data.layouts.back();
        const int64_t row = Number(q, 1), column = Number(q, 2);
        // Cells outside the parsed shape are ignored rather than indexed.
        if (row < 0 || row >= layout.shape.rows || column < 0 || column >= layout.shape.columns) return;
        HeatCell& cell = layout.cells[static_cast<std::size_t>(row * layout.shape.columns + column)];
        cell.runs = Number(q, 3);
        cell.failures = Number(q, 4);
        // A cell with no runs keeps its default mean and deviation and does not count toward
        // layout.runs, which is the largest run count of any cell.
        if (cell.runs == 0) return;
        const double n = static_cast<double>(cell.runs);
        cell.mean = q.value(5).toDouble() / n;
        cell.deviation = std::sqrt(std::max(0.0, q.value(6).toDouble() / n - cell.mean * cell.mean));
        layout.runs = std::max(layout.runs, cell.runs);
    });
}

// Copies the newest collects row into data.lastCollect; a missing or empty table leaves it
// untouched.
bool ReadLastCollect(CReader& reader, ReportData& data) {
    // Databases collected by a version that kept no record of its collects lack the table.
    if (!reader.Has("collects")) return true;
    return reader.Each(sql::kLastCollect, Table::None, [&](const QSqlQuery& q) {
        data.lastCollect = LastCollect{Text(q, 0), Number(q, 1), Number(q, 2), Number(q, 3), Number(q, 4), Number(q, 5)};
    });
}

// Each pair's capability against its logged limit, and the bins of the worst.
bool ReadPairs(CReader& reader, ReportData& data) {
    // A database collected before the pair sums were kept, opened only to read, lacks them.
    if (!reader.Has("pair_sums")) return true;
    // Pairs are sorted before the bins are read, because the bins fetched are those of front(),
    // the worst pair.
    std::vector<PairCapability> pairs;
    const bool read = reader.Each(sql::PairStats(reader.PairsWhere()), Table::Pairs, [&](const QSqlQuery& q) {
        PairCapability pair;
        pair.channelA = static_cast<int>(Number(q, 0));
        pair.channelB = static_cast<int>(Number(q, 1));
        pair.limit = static_cast<int>(Number(q, 2));
        // Columns follow PairStats: 3 is runs, 4 failures, 5 the value sum and 6 the value
        // squares.
        pair.failures = Number(q, 4);
        pair.spread = SpreadOfSums(Number(q, 3), Number(q, 5), Number(q, 6));
        pair.cpk = LowerCpk(pair.spread, pair.limit);
        pairs.push_back(pair);
    });
    if (!read) return false;
    SortWorstFirst(pairs);
    data.pairs = std::move(pairs);
    // data.pairs is set even when empty, which tells an empty list apart from a database without
    // pair_sums.
    if (data.pairs->empty()) return true;
    const PairCapability& worst = data.pairs->front();
    // The worst pair's channels and limit bind after the filter's values, filling the three
    // placeholders that PairBins adds after the WHERE text.
    return reader.Each(
        sql::PairBins(reader.PairsWhere()), Table::Pairs,
        [&](const QSqlQuery& q) { data.worstPairBins.emplace_back(static_cast<int>(Number(q, 0)), Number(q, 1)); },
        {worst.channelA, worst.channelB, worst.limit});
}

// Every mutual cell against the band the tolerance gives, worst first.
void RateCells(ReportData& data) {
    const MutualBand band = BandOfTolerance(data.tolerance);
    for (const HeatLayout& layout : data.layouts) {
        // Wide layouts put Rx on the rows; the others put Tx there.
        const char* rowAxis = layout.shape.wideLayout ? "Rx" : "Tx";
        const char* columnAxis = layout.shape.wideLayout ? "Tx" : "Rx";
        for (std::size_t i = 0; i < layout.cells.size(); ++i) {
            const HeatCell& cell = layout.cells[i];
            if (cell.runs == 0) continue;
            char name[48];
            // Names are 1-based: with 8 columns, index 19 is row 3, column 4.
            std::snprintf(name, sizeof name, "%s[%02d] %s[%02d]", rowAxis, static_cast<int>(i) / layout.shape.columns + 1,
                          columnAxis, static_cast<int>(i) % layout.shape.columns + 1);
            const Spread spread{cell.runs, cell.mean, cell.deviation};
            data.cells.push_back({layout.name, name, spread, cell.failures, BandCpk(spread, band.low, band.high)});
        }
    }
    // Lowest Cpk comes first; the stable sort keeps layout and cell order among equal values.
    std::stable_sort(data.cells.begin(), data.cells.end(),
                     [](const CellCapability& a, const CellCapability& b) { return a.cpk < b.cpk; });
}

// The runs per station, model and hour, folded into the figures made of them.
bool ReadRunGroups(CReader& reader, ReportData& data) {
    std::vector<RunGroup> groups;
    const bool read = reader.Each(sql::RunGroups(reader.RunsWhere()), Table::Runs, [&](const QSqlQuery& q) {
        // Columns follow sql::RunGroups: station, model, hour, runs, passed runs, runs with a
        // stray mean, then that mean's sum, sum of squares, minimum and maximum.
        groups.push_back({Text(q, 0), Text(q, 1), Text(q, 2), Number(q, 3), Number(q, 4), Number(q, 5),
                          q.value(6).toDouble(), q.value(7).toDouble(), q.value(8).toDouble(), q.value(9).toDouble()});
    });
    // Groups are folded only after every row has been read, and never on failure.
    if (read) FoldRunGroups(groups, data);
    return read;
}

}  // namespace

// `column` is pasted into the statement unquoted, so it must be a column of runs. Names are
// appended after whatever `names` already holds.
bool ReadNames(CResultsDatabase& db, const char* column, std::vector<std::string>& names, std::string& error) {
    QSqlQuery query(db.Connection());
    query.setForwardOnly(true);
    if (!query.exec(QString::fromStdString(sql::Names(column)))) {
        error = CResultsDatabase::Reason(query);
        return false;
    }
    while (query.next()) names.push_back(Text(query, 0));
    return true;
}

bool ReadReportData(CResultsDatabase& db, const RunFilter& filter, ReportData& data, std::string& error) {
    // The filter is stored first, so data carries it even when a read fails.
    data.filter = filter;
    CReader reader(db, filter, error);
    const bool read = ReadRunGroups(reader, data) && ReadCauses(reader, data) && ReadCells(reader, data) &&
                      ReadPairs(reader, data) && ReadLastCollect(reader, data) &&
                      ReadRunLists(db, filter, data.hourly, data.runLists, error);
    if (read) RateCells(data);
    return read;
}

}  // namespace lineresults
