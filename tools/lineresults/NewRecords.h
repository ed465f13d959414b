#pragma once
// The part of a station's log file not read before, made ready for the results database
// without touching it: each record read, judged, hashed and compressed. Plain work a pool
// of threads does file by file while one thread writes the results in file order.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/lineresults/MatrixCells.h"
#include "tools/lineresults/RecordText.h"
#include "tools/lineresults/RunFacts.h"
#include "tools/testlog/LogFiles.h"

namespace lineresults {

// How far a file was read.
struct ReadProgress {
    int64_t bytes = 0;
    int64_t lines = 0;
    // Records read; unknown for a file read partly by a version that did not count them.
    std::optional<int64_t> records = 0;
};

// A record ready to be written.
struct ReadyRun {
    // Of the record itself, what its row and the sums take.
    std::string model, version;
    std::vector<testlog::ShortPair> pairs;  // Test1's
    std::optional<MatrixCells> cells;       // Test2's matrix
    RunFacts facts;
    std::string hash;    // ContentHash; empty when it could not be computed
    std::string stored;  // the text as the database keeps it (RecordText.h)
    int64_t line = 0;    // its first line in the file
    std::optional<int64_t> number;
};

// What reading the new part of one file gave.
struct NewRecords {
    std::string path;    // absolute
    std::string folder;  // the folder of `path`
    ReadProgress progress;  // how far it had been read
    int64_t size = 0;
    bool unchanged = false;  // nothing new, or the file cannot be read (a diagnostic says which)
    bool restart = false;    // shorter than when last read: read again from its start
    bool held = false;       // its records are in `runs`; else they are read as they are written
    std::vector<ReadyRun> runs;
    ReadProgress read;       // how far the records taken go
    int64_t heldBack = 0, brokenFiles = 0;
    std::string before;                // said of the file before its records (a restart)
    std::vector<std::string> after;    // said of the file after its records
};

// The absolute path of a log as the database names it, and its folder.
std::string LogPath(const std::string& given);

// Reads the new parts of files; one per thread, its buffers kept from file to file.
class CNewRecordReader {
public:
    // The dictionary to compress with; none compresses each record alone.
    void Use(const CTextDictionary* dictionary) {
        if (dictionary != used) packer.Use(used = dictionary);
    }
    // What is new in `path` after `progress`; its records are held in the result when they
    // are few enough to hold, else left for Read.
    NewRecords Look(const std::string& path, const ReadProgress& progress);
    // Reads the records of `file` into its `runs`.
    void Read(NewRecords& file);
    // Hands each record of `file` to `each` as it is read, false from `each` stopping it;
    // false when it was stopped.
    bool Read(NewRecords& file, const std::function<bool(ReadyRun&& run)>& each);

private:
    testlog::CLogFileReader files;
    CRecordPacker packer;
    const CTextDictionary* used = nullptr;
};

// The start of the new part of each file, for training a dictionary on: up to a few dozen
// files' first kilobytes.
std::vector<std::string> SampleTexts(const std::vector<std::string>& paths, const std::vector<ReadProgress>& progress);

// SHA-256 of the file name (the time of the click) and the record's bytes, in hex; empty
// when it cannot be computed.
std::string ContentHash(const std::string& fileName, std::string_view text);

}  // namespace lineresults
