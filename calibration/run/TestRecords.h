#pragma once
// Panel test results as the library reports them, and the judging of the short test.
#include <cstdint>
#include <vector>

#include "calibration/run/RunData.h"

namespace calibration {

// Reads the index words (offsets 5 and 7) and the value (offset 9) of a 64-byte result
// report, little-endian, into a record of `kind`.
TestRecord ReadTestRecord(uint16_t kind, const uint8_t* report);

// A short-test record with a flag in either index word is neither judged nor logged.
constexpr bool ShortRecordJudged(const TestRecord& record) { return record.flagA == 0 && record.flagB == 0; }
// A judged pair passes when its value is above the limit.
constexpr bool ShortRecordPasses(const TestRecord& record, int16_t shortLimit) { return record.value > shortLimit; }

// The failures of a finished short attempt: its judged records at or below the limit. An
// attempt with no judged record counts as one failure: no PASS without a measurement.
int32_t JudgeShortRecords(const std::vector<TestRecord>& records, int16_t shortLimit);

}  // namespace calibration
