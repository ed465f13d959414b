#pragma once
// Reads station folders' test logs into the results database. Every file is read from
// where the last call left it; whole files go into the database a batch at a time, each
// batch in one transaction together with how far its files were read, so a failure at
// any point leaves the database as the last good batch left it.
#include <QSqlQuery>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/lineresults/CellSums.h"
#include "tools/lineresults/NewRecords.h"
#include "tools/lineresults/PairSums.h"
#include "tools/lineresults/ResultsDatabase.h"
#include "tools/lineresults/RowInserter.h"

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

    // Reads what is new in the logs at `paths` for `station`: the files are read, judged
    // and compressed on `jobs` threads and written in their order on this one, the same
    // for any `jobs`. `fileDone` is called after each file. Problems of a file are kept as
    // diagnostics and the collector goes on; false only when the database failed, with
    // the batch taken back and `error` saying why.
    bool CollectFiles(const std::vector<std::string>& paths, const std::string& station, unsigned jobs,
                      const std::function<void()>& fileDone, std::string& error);
    // Writes the last batch.
    bool Finish(std::string& error);
    const CollectCounts& Counts() const { return counts; }
    // The lines for people said of the files since the last call ("path:line: error: ..."),
    // in the order they were found.
    std::vector<std::string> TakeDiagnostics() { return std::exchange(diagnostics, {}); }

private:
    // How far the file at `path` was read, from the progress of its folder's files, which
    // is read in one query when the folder changes: a call with nothing new then costs a
    // look at each file's size.
    bool Progress(const std::string& path, ReadProgress& progress, std::string& error);
    bool WriteFile(NewRecords& file, const std::string& station, std::string& error);
    bool StartBatch(std::string& error);
    // A run for the batch; its rows are written with the runs waiting, a statement of many
    // at a time on a server.
    bool AddRecord(const std::string& path, const std::string& station, const std::string& runTime, ReadyRun&& run,
                   std::string& error);
    // Writes the runs waiting: each new one's rows and sums; a known one is counted.
    bool WriteRuns(std::string& error);
    bool WriteBatch(std::string& error);
    bool Fail(std::string& error);

    CResultsDatabase& db;
    bool prepared = false;
    QSqlQuery progressQuery;
    struct WaitingRun {
        ReadyRun run;
        std::string station, runTime;
    };
    std::vector<WaitingRun> waiting;
    CRowInserter runRows{sql::InsertRuns, 14}, textRows{sql::InsertRunTexts, 2}, numberRows{sql::InsertRunRecords, 2},
        causeRows{sql::InsertRunCauses, 3}, progressRows{sql::SaveFileProgress, 5}, fileRecordRows{sql::SaveFileRecords, 2};
    std::string progressFolder;
    std::unordered_map<std::string, ReadProgress> folderProgress;
    std::shared_ptr<const CTextDictionary> dictionary;  // the database's, once it has one
    CNewRecordReader largeFiles;  // reads the files too large to hold as they are written
    bool inBatch = false;
    int64_t batchBytes = 0;
    int batchFiles = 0;
    CCellSums cellSums;
    CPairSums pairSums;
    CollectCounts batch, counts;
    std::vector<std::string> diagnostics;
};

}  // namespace lineresults
