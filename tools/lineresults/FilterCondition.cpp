/*
 * Where turns a RunFilter into a SQL condition, one test per field that is set. Condition::Add
 * joins the tests with WHERE and then AND, and appends their values in the order their
 * placeholders appear.
 */
#include "tools/lineresults/FilterCondition.h"

#include "tools/lineresults/ResultsSql.h"

namespace lineresults {

void Condition::Add(const std::string& test, const std::vector<std::string>& added) {
    where += (where.empty() ? " WHERE " : " AND ") + test;
    for (const std::string& value : added) values.push_back(QString::fromStdString(value));
}

Condition Where(const RunFilter& filter, const char* alias) {
    Condition condition;
    auto add = [&](const std::string& test, const std::vector<std::string>& values) {
        // A field is skipped when its list is empty or its first value is empty, so an unset from
        // or to adds no test.
        if (!values.empty() && !values[0].empty()) condition.Add(std::string(alias) + "." + test, values);
    };
    add("day >= ?", {filter.from});
    add("day <= ?", {filter.to});
    add("station IN (" + sql::Placeholders(filter.stations.size()) + ")", filter.stations);
    add("model IN (" + sql::Placeholders(filter.models.size()) + ")", filter.models);
    return condition;
}

}  // namespace lineresults
