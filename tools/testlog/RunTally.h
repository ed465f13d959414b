#pragma once
// Counts over many runs for tervex-testlog summary: verdicts by test, and how often each
// Test1 pair, Test2 cell and Test2 row failed.
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "tools/testlog/LogRecord.h"

namespace testlog {

class CRunTally {
public:
    void Add(const LogRecord& record);
    void AddRepeat() { ++repeats; }
    void AddCutShort() { ++cutShort; }
    void Print(std::FILE* out, int files) const;

private:
    int runs = 0, passed = 0;
    std::size_t repeats = 0, cutShort = 0;
    std::map<Verdict, int> test1;
    std::map<Test2Outcome, int> test2;
    // Failures by what failed; each counts a run at most once.
    std::map<std::pair<int, int>, int> pairs;  // Test1 channel pair
    std::map<std::string, int> cells;          // "Tx[02] Rx[03]", "Tx[01] IC Stray"
    std::map<std::string, int> rows;           // rows over the deviation-sum limit
};

}  // namespace testlog
