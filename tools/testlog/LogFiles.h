#pragma once
// Log files for the commands: reading them, saying what is wrong with them, finding
// them in folders.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/testlog/LogReader.h"

namespace testlog {

// Reads log files one record at a time through a buffer kept from file to file: memory is
// bounded by the largest record, not by the file, and reading a file allocates nothing
// once the largest record has been read.
class CLogFileReader {
public:
    // A record larger than `largestRecord` is refused, rather than held in memory.
    explicit CLogFileReader(std::size_t bufferSize = 128 << 10, std::size_t largestRecord = 256 << 20)
        : buffer(bufferSize), largestRecord(largestRecord) {}

    // Each record in turn, and whether it repeats the record before it (see IsRepeat).
    using Take = std::function<void(const LogRecord& record, bool repeat)>;
    // Reads the file at `path`; `error` is the reader's, if any. False, with the reason in
    // `problem`, when the file cannot be read.
    bool Read(const std::string& path, const Take& take, std::optional<ReadError>& error, std::string& problem);

    // Each record in turn with its bytes (from the end of the record before it); false to
    // stop reading.
    using TakeText = std::function<bool(const LogRecord& record, std::string_view text)>;
    // Reads `size` bytes of the file from byte `from` on (fewer where the file ends before)
    // as a log of its own: lines and offsets count from `from`. Else as Read.
    bool ReadPart(const std::string& path, std::size_t from, std::size_t size, const TakeText& take,
                  std::optional<ReadError>& error, std::string& problem);
    // The bytes the last ReadPart read.
    std::size_t BytesRead() const { return bytesRead; }

private:
    using TakeEach = std::function<bool(const LogRecord& record, bool repeat, std::string_view text)>;
    bool ReadRange(const std::string& path, std::size_t from, std::size_t size, const TakeEach& take,
                   std::optional<ReadError>& error, std::string& problem);

    std::vector<char> buffer;
    std::size_t largestRecord;
    LogRecord records[2];  // the record read last and the one before it
    std::size_t bytesRead = 0;
};

struct LogFile {
    std::string path;
    TestLog log;
};

// Reads and parses `path`; false, with the reason printed, when the file cannot be read.
bool LoadLogFile(const std::string& path, LogFile& file);

// Prints the reader's error, if any, to standard error: a malformed file as
// "path:line:column: error: ...", a record cut short at the end as a note. Returns
// whether the file is malformed.
bool ReportMalformed(const LogFile& file);
bool ReportMalformed(const std::string& path, const std::optional<ReadError>& error);

// Record `index` repeats the record before it: the tool writes a finished run's record
// again when the controller is lost afterwards.
bool IsRepeat(const std::vector<LogRecord>& records, std::size_t index);

// The files that FILE and DIR arguments name: a folder stands for its
// TervexHWCalibration-*.csv files, in name order. False, with the reason printed, when an
// argument is neither.
bool CollectLogPaths(const std::vector<std::string>& args, std::vector<std::string>& paths);

// The file in a station folder that names the station, one line.
inline constexpr const char* kStationNameFile = "station-name";

// The station whose logs `folder` holds: the name in its station-name file, else the
// folder's own name (for a trailing slash or "." as well). A station-name file that is
// empty or cannot be read counts as absent and is noted on standard error.
std::string StationOfFolder(const std::string& folder);
// Whether the station name comes from the folder's station-name file.
bool HasStationNameFile(const std::string& folder);

}  // namespace testlog
