#pragma once
// Reads station folders' test logs into the results database. Every file is read from
// where the last call left it; whole files go into the database a batch at a time, each
// batch in one transaction together with how far its files were read, so a failure at
// any point leaves the database as the last good batch left it.
#include <QSqlQuery>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/lineresults/CellSums.h"
#include "tools/lineresults/PairSums.h"
#include "tools/lineresults/ResultsDatabase.h"

namespace lineresults {

struct CollectCounts {
    int64_t filesRead = 0;     // files that had something new
    int64_t runsAdded = 0;
    int64_t runsKnown = 0;     // records already in the database (copies, or written again)
    int64_t heldBack = 0;      // records cut short, left for a later call
    int64_t brokenFiles = 0;   // files with a line that is not a test log's
    CollectCounts& operator+=(const CollectCounts& other);
};

class CCollector {
public:
    explicit CCollector(CResultsDatabase& db) : db(db) {}

    // Reads what is new in the log at `path` for `station`. Problems of the file are kept
    // as diagnostics and the collector goes on; false only when the database failed, with
    // the batch taken back and `error` saying why.
    bool CollectFile(const std::string& path, const std::string& station, std::string& error);
    // Writes the last batch.
    bool Finish(std::string& error);
    const CollectCounts& Counts() const { return counts; }
    // The lines for people said of the files since the last call ("path:line: error: ..."),
    // in the order they were found.
    std::vector<std::string> TakeDiagnostics() { return std::exchange(diagnostics, {}); }

private:
    struct Progress {
        int64_t bytes = 0;
        int64_t lines = 0;
        // Records read; unknown for a file read partly by a version that did not count them.
        std::optional<int64_t> records = 0;
    };
    // How far the file at `path` was read, from the progress of its folder's files, which
    // is read in one query when the folder changes: a call with nothing new then costs a
    // look at each file's size.
    bool ReadProgress(const std::string& path, const std::string& folder, Progress& progress, std::string& error);
    bool StartBatch(std::string& error);
    bool AddRecord(const std::string& path, const std::string& station, const std::string& runTime,
                   const testlog::LogRecord& record, std::string_view text, int64_t line,
                   std::optional<int64_t> number, std::string& error);
    bool WriteBatch(std::string& error);
    bool Fail(std::string& error);

    CResultsDatabase& db;
    bool prepared = false;
    QSqlQuery progressQuery, saveProgress, saveRecords, insertRun, insertText, insertRecord, insertCause;
    std::string progressFolder;
    std::unordered_map<std::string, Progress> folderProgress;
    bool inBatch = false;
    int64_t batchBytes = 0;
    int batchFiles = 0;
    CCellSums cellSums;
    CPairSums pairSums;
    CollectCounts batch, counts;
    std::vector<std::string> diagnostics;
};

}  // namespace lineresults
