#pragma once
// The CSV test log: its file name, the text of each test's section and of the record of
// a run, and appending the record to the file. All the log's text is made here.
#include <string>
#include <vector>

#include "calibration/run/RunData.h"
#include "platform/system/LocalTime.h"

namespace calibration {

// "TervexHWCalibration-YYYYMMDD-hhmmss.csv" for the local time of the click on Run.
std::string LogFileName(const platform::LocalTime& time);

// The line of one judged short-test record ("Short, Tx,1,Tx,2,2500,,3630,PASS\r\n").
std::string ShortTestLine(const TestRecord& record, int16_t shortLimit);

// The Test1 section of an attempt: the line of each judged record, in the order received.
std::string RenderShortSection(const std::vector<TestRecord>& records, int16_t shortLimit);

// The Test2 section of an attempt from its grid and marks; "Not analysed" with the reason
// when the channel counts do not fit the grid.
std::string RenderMutualSection(const RunData& run);

// The section of an attempt of the test of `kind` that ended without results to judge:
// "Not analysed: " and the reason (for the mutual test between its rules).
std::string NotAnalysedSection(uint16_t kind, const std::string& reason);

// The whole record of a run: identity, the Test1 and the Test2 section. Control
// characters in the controller's texts are replaced so they cannot split a line.
std::string BuildLogRecord(const RunData& run);

// Appends `record` to the file at `path` whole or not at all and flushes it to disk.
// On failure the file is as it was and `error` says why.
bool AppendLogRecord(const std::string& path, const std::string& record, std::string& error);

}  // namespace calibration
