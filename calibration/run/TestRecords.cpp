/*
 * Turns a 64-byte result report into a TestRecord, split into flag bits and indexes, and counts a
 * finished short attempt's failures. A record with either flag set is skipped by the judging.
 */
#include "calibration/run/TestRecords.h"

#include "device/Reports.h"

namespace calibration {
namespace {

// Little-endian: bytes 0x34 then 0x12 give 0x1234.
uint16_t Word(const uint8_t* report, size_t offset) {
    return static_cast<uint16_t>(report[offset] | (report[offset + 1] << 8));
}

}  // namespace

TestRecord ReadTestRecord(uint16_t kind, const uint8_t* report) {
    const uint16_t first = Word(report, device::kResultFirstIndexOffset);
    const uint16_t second = Word(report, device::kResultSecondIndexOffset);
    TestRecord record;
    record.kind = kind;
    // The word is read as signed, so 0xFFFF gives -1.
    record.value = static_cast<int16_t>(Word(report, device::kResultValueOffset));
    record.flagA = first & 0x8000;
    record.indexA = first & 0x7FFF;
    record.flagB = second & 0x8000;
    record.indexB = second & 0x7FFF;
    return record;
}

int32_t JudgeShortRecords(const std::vector<TestRecord>& records, int16_t shortLimit) {
    int32_t judged = 0, failures = 0;
    for (const TestRecord& record : records) {
        if (!ShortRecordJudged(record)) continue;
        ++judged;
        if (!ShortRecordPasses(record, shortLimit)) ++failures;
    }
    // With no judged record the attempt returns 1, even when records exist.
    return judged == 0 ? 1 : failures;
}

}  // namespace calibration
