#pragma once
// A report filter as the condition of a query: its text and its values, bound in order.
#include <QVariant>
#include <string>
#include <vector>

#include "tools/lineresults/ReportData.h"

namespace lineresults {

struct Condition {
    std::string where;  // " WHERE alias.day >= ? AND ...", empty for every run
    std::vector<QVariant> values;
    // `test` added with AND (or as the first WHERE), taking `values` after the ones before.
    void Add(const std::string& test, const std::vector<std::string>& added = {});
};

// The filter's condition on a table aliased `alias` with day, station and model columns.
Condition Where(const RunFilter& filter, const char* alias);

}  // namespace lineresults
