/*
 * Folds the per-station, per-model, per-hour run counts into the report's figures in two passes.
 * The first sums the totals and the yields by day, station and model; the number of days then
 * decides whether the p-charts and the station stray charts go per hour. The second fills the
 * p-chart counts of the line and of each station, plus the IC stray sums that become each
 * station's mean chart and the line's hourly stray points. Every list comes out of a std::map in
 * key order, so the order of the groups does not matter.
 */
#include "tools/lineresults/RunGroups.h"

#include <algorithm>
#include <map>
#include <set>

namespace lineresults {
namespace {

std::vector<YieldRow> Rows(const std::map<std::string, YieldRow>& rows) {
    std::vector<YieldRow> list;
    for (const auto& [key, row] : rows) list.push_back(row);
    return list;
}

void Add(std::map<std::string, YieldRow>& rows, const std::string& key, const RunGroup& group) {
    YieldRow& row = rows.try_emplace(key, YieldRow{key}).first->second;
    row.runs += group.runs;
    row.passed += group.passed;
}

}  // namespace

void FoldRunGroups(const std::vector<RunGroup>& groups, ReportData& data) {
    std::map<std::string, YieldRow> days, stations, models;
    std::set<std::string> stationNames;
    for (const RunGroup& group : groups) {
        data.runs += group.runs;
        data.passed += group.passed;
        Add(days, group.hour.substr(0, 10), group);
        Add(stations, group.station, group);
        Add(models, group.model, group);
    }
    data.byDay = Rows(days);
    data.byStation = Rows(stations);
    data.byModel = Rows(models);

    data.hourly = data.byDay.size() <= kHourlyDays;
    // Per hour only where a station's hour holds a few runs on the average.
    const auto hours = static_cast<int64_t>(24 * data.byDay.size() * std::max<std::size_t>(1, data.byStation.size()));
    // A station's hours over the period: 2 days and 3 stations give 144, so the stray charts go
    // per hour only when the runs reach kStrayRunsPerHour times 144.
    data.strayHourly = data.byDay.size() <= kStrayHourlyDays && data.runs >= kStrayRunsPerHour * hours;
    std::map<std::string, PeriodCount> line;
    std::map<std::string, std::map<std::string, PeriodCount>> stationCounts;
    std::map<std::string, std::map<std::string, PeriodSums>> stationStray;
    std::map<std::string, StrayPoint> lineStray;
    for (const RunGroup& group : groups) {
        const std::string period = data.hourly ? group.hour : group.hour.substr(0, 10);
        for (PeriodCount* count : {&line.try_emplace(period, PeriodCount{period}).first->second,
                                   &stationCounts[group.station].try_emplace(period, PeriodCount{period}).first->second}) {
            count->runs += group.runs;
            count->failed += group.runs - group.passed;
        }
        // The p-chart counts above must be taken first, because a group without IC stray still
        // counts toward its failures.
        if (group.strayRuns == 0) continue;
        const std::string strayPeriod = data.strayHourly ? group.hour : group.hour.substr(0, 10);
        PeriodSums& sums = stationStray[group.station].try_emplace(strayPeriod, PeriodSums{strayPeriod}).first->second;
        sums.values += group.strayRuns;
        sums.sum += group.straySum;
        sums.squares += group.straySquares;
        // The line's stray points stay per hour whatever strayHourly says. The first group of an
        // hour sets the extremes, since the point's zero would otherwise win the minimum or the
        // maximum.
        auto [point, added] = lineStray.try_emplace(group.hour, StrayPoint{group.hour});
        point->second.minimum = added ? group.strayMinimum : std::min(point->second.minimum, group.strayMinimum);
        point->second.maximum = added ? group.strayMaximum : std::max(point->second.maximum, group.strayMaximum);
        point->second.runs += group.strayRuns;
        point->second.mean += group.straySum;  // a sum until every group is in
    }
    auto counts = [](const std::map<std::string, PeriodCount>& periods) {
        std::vector<PeriodCount> list;
        for (const auto& [period, count] : periods) list.push_back(count);
        return list;
    };
    // The line's chart comes first, under an empty name, then each station's in name order.
    data.pCharts.push_back(MakePChart("", counts(line)));
    for (const auto& [station, periods] : stationCounts) data.pCharts.push_back(MakePChart(station, counts(periods)));
    for (const auto& [station, periods] : stationStray) {
        std::vector<PeriodSums> list;
        for (const auto& [period, sums] : periods) list.push_back(sums);
        data.strayCharts.push_back(MakeMeanChart(station, list));
    }
    for (auto& [hour, point] : lineStray) {
        // A point is only made for a group whose strayRuns is not zero. Groups of 2 runs summing
        // 10 and 3 runs summing 21 give a mean of 31 / 5 = 6.2.
        point.mean /= static_cast<double>(point.runs);
        data.icStray.push_back(point);
    }
}

}  // namespace lineresults
