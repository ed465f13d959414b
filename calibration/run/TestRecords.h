#pragma once
// Panel test results as the library reports them, and the judging of the short test.
#include <cstdint>
#include <string>

#include "calibration/run/RunData.h"

namespace calibration {

// Reads the index words (offsets 5 and 7) and the value (offset 9) of a 64-byte result
// report, little-endian, into a record of `kind`.
TestRecord ReadTestRecord(uint16_t kind, const uint8_t* report);

// The log line of one judged short-test record ("Short, Tx,1,Tx,2,2500,,3630,PASS\r\n").
std::string ShortTestLine(const TestRecord& record, int16_t shortLimit);

// Judges shortRecords of the finished attempt: empties shortLogText and shortFailCount,
// skips flagged records, appends a line per judged record and counts the failures. An
// attempt with no judged record counts as one failure: no PASS without a measurement.
void JudgeShortRecords(RunData& run);

}  // namespace calibration
