#pragma once
// Counts over many runs for tervex-testlog summary: verdicts by test, PASS, FAIL and
// yield by file and overall, the failing records with their causes, and how often each
// Test1 pair, Test2 value or open line and Test2 row failed.
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/testlog/LogRecord.h"

namespace testlog {

class CRunTally {
public:
    // Opens the tally of the next file; its records follow.
    void AddFile(const std::string& path);
    // Record `number` (from 1) of the file added last.
    void Add(const LogRecord& record, int number);
    void AddRepeat() { ++repeats; }
    void AddCutShort() { ++cutShort; }
    // Adds a tally of other files, as if they had been added here after these.
    void Merge(CRunTally&& other);
    void Print(std::FILE* out) const;

private:
    struct FileTally {
        std::string path;
        int passed = 0, failed = 0;
    };
    struct FailedRun {
        std::string path;
        int number = 0;
        std::vector<std::string> causes;
    };

    int runs = 0, passed = 0;
    std::size_t repeats = 0, cutShort = 0;
    std::vector<FileTally> files;
    std::vector<FailedRun> failures;
    std::map<Verdict, int> test1;
    std::map<Test2Outcome, int> test2;
    // Failures by what failed; each counts a run at most once.
    std::map<std::pair<int, int>, int> pairs;  // Test1 channel pair
    std::map<std::string, int> cells;          // "Tx[02] Rx[03]", "Tx[01] IC Stray", "Rx[04] (whole row)"
    std::map<std::string, int> rows;           // rows over the deviation-sum limit
};

}  // namespace testlog
