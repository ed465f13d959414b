#include "calibration/run/TestRecords.h"

#include <cstdio>

#include "device/Reports.h"

namespace calibration {
namespace {

uint16_t Word(const uint8_t* report, size_t offset) {
    return static_cast<uint16_t>(report[offset] | (report[offset + 1] << 8));
}

}  // namespace

TestRecord ReadTestRecord(uint16_t kind, const uint8_t* report) {
    const uint16_t first = Word(report, device::kResultFirstIndexOffset);
    const uint16_t second = Word(report, device::kResultSecondIndexOffset);
    TestRecord record;
    record.kind = kind;
    record.value = static_cast<int16_t>(Word(report, device::kResultValueOffset));
    record.flagA = first & 0x8000;
    record.indexA = first & 0x7FFF;
    record.flagB = second & 0x8000;
    record.indexB = second & 0x7FFF;
    return record;
}

std::string ShortTestLine(const TestRecord& record, int16_t shortLimit) {
    char line[96];
    std::snprintf(line, sizeof line, "Short, Tx,%d,Tx,%d,%d,,%d,%s\r\n", record.indexA + 1, record.indexB + 1,
                  shortLimit, record.value, record.value > shortLimit ? "PASS" : "FAIL");
    return line;
}

void JudgeShortRecords(RunData& run) {
    run.shortLogText.clear();
    run.shortFailCount = 0;
    int judged = 0;
    for (const TestRecord& record : run.shortRecords) {
        if (record.flagA != 0 || record.flagB != 0) continue;  // neither judged nor logged
        ++judged;
        run.shortLogText += ShortTestLine(record, run.shortLimit);
        if (record.value <= run.shortLimit) ++run.shortFailCount;
    }
    if (judged == 0) run.shortFailCount = 1;  // no PASS without a measurement
}

}  // namespace calibration
