#pragma once
// The CSV test log: its file name, the record of a run, and appending it to the file.
#include <string>

#include "calibration/run/RunData.h"
#include "platform/system/LocalTime.h"

namespace calibration {

// "TervexHWCalibration-YYYYMMDD-hhmmss.csv" for the local time of the click on Run.
std::string LogFileName(const platform::LocalTime& time);

// A test section's line for an attempt that ended without results to judge, and the
// mutual section that holds it: "Not analysed: " and the reason.
std::string NotAnalysedLine(const std::string& reason);
std::string NotAnalysedSection(const std::string& reason);

// The mutual section as it goes into the log, from the grid and marks of the analysis.
std::string RenderMutualSection(const RunData& run);

// The whole record of a run: identity, the Test1 and the Test2 section. Control
// characters in the controller's texts are replaced so they cannot split a line.
std::string BuildLogRecord(const RunData& run);

// Appends `record` to the file at `path` whole or not at all and flushes it to disk.
// On failure the file is as it was and `error` says why.
bool AppendLogRecord(const std::string& path, const std::string& record, std::string& error);

}  // namespace calibration
