#pragma once
// Counts over many runs for tervex-testlog summary: verdicts by test, PASS, FAIL and
// yield overall, by station and by file, the failing records with what their judgement
// found, and the failure causes with the places each names most often.
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/testlog/LogRecord.h"
#include "tools/testlog/RunJudgement.h"

namespace testlog {

class CRunTally {
public:
    // Opens the tally of the next file, a log of `station`; its records follow.
    void AddFile(const std::string& path, const std::string& station);
    // Record `number` (from 1) of the file added last.
    void Add(const LogRecord& record, int number);
    void AddRepeat() { ++repeats; }
    void AddCutShort() { ++cutShort; }
    // Adds a tally of other files, as if they had been added here after these.
    void Merge(CRunTally&& other);
    void Print(std::FILE* out) const;

private:
    struct Runs {
        int passed = 0, failed = 0;
    };
    struct FileTally {
        std::string path;
        std::string station;
        Runs runs;
    };
    struct FailedRun {
        std::string path;
        int number = 0;
        Judgement judgement;
    };
    struct CauseTally {
        int mainRuns = 0;     // failed runs with this main cause
        int showingRuns = 0;  // failed runs that show it at all
        std::map<std::string, int> details;  // runs naming each detail
    };

    void PrintCauses(std::FILE* out) const;

    Runs overall;
    std::size_t repeats = 0, cutShort = 0;
    std::vector<FileTally> files;
    std::map<std::string, Runs> stations;
    std::vector<FailedRun> failures;
    std::map<Verdict, int> test1;
    std::map<Test2Outcome, int> test2;
    std::array<CauseTally, kCauseCount> causes{};
};

}  // namespace testlog
