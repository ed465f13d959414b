#pragma once
// Log files for the commands: reading them, saying what is wrong with them, finding
// them in folders.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/testlog/LogReader.h"

namespace testlog {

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
