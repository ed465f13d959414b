#pragma once
// Builders of run data for the calibration run tests: panels of uniform values reported
// record by record, parameter words, and splitting rendered text into lines and cells.
#include <cstdint>
#include <string>
#include <vector>

#include "calibration/run/Attempts.h"
#include "calibration/run/Limits.h"
#include "calibration/run/MutualAnalysis.h"
#include "calibration/run/RunData.h"
#include "calibration/run/TestRecords.h"

namespace calibration::fixtures {

inline void SetParam(RunData& run, uint16_t index, uint16_t word) { run.paramWords[index - kFirstParameter] = word; }

inline TestRecord Record(uint16_t kind, int column, int row, int value, uint16_t flagA = 0, uint16_t flagB = 0) {
    TestRecord record;
    record.kind = kind;
    record.value = static_cast<int16_t>(value);
    record.flagA = flagA;
    record.indexA = static_cast<uint16_t>(column);
    record.flagB = flagB;
    record.indexB = static_cast<uint16_t>(row);
    return record;
}

struct PanelValues {
    int16_t channel = 128;
    int16_t sysStray = 130;
    int16_t icStray = 127;
};

// One mutual record for every channel, the system stray and the IC stray of every row
// the controller reports (0 to rows - 1, the last one included).
inline std::vector<TestRecord> PanelRecords(int columns, int rows, PanelValues values = {}) {
    std::vector<TestRecord> records;
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < columns; ++k) records.push_back(Record(kMutualRecord, k, r, values.channel));
        records.push_back(Record(kMutualRecord, columns, r, values.sysStray));
        records.push_back(Record(kMutualRecord, columns + 1, r, values.icStray));
    }
    return records;
}

// A later record for a cell overwrites the earlier one (as the library's order does).
inline void Report(RunData& run, int column, int row, int value) {
    run.mutualTest.records.push_back(Record(kMutualRecord, column, row, value));
}

// A run of a columns x rows panel with the limits of channel tolerance 10 (band 40..215),
// stray tolerance 20 (band 60..195), rowSumLimit `rowSum` and 0xB6's high byte `b6`.
inline RunData PanelRun(int columns, int rows, PanelValues values = {}, int rowSum = 100, int b6 = 0) {
    RunData run;
    run.columnCount = static_cast<int8_t>(columns);
    run.rowCount = static_cast<int8_t>(rows);
    run.wideLayout = columns > rows;
    SetParam(run, 0xC2, 10 << 8);
    SetParam(run, 0xC3, 20 << 8);
    SetParam(run, 0x8B, static_cast<uint16_t>(rowSum << 8));
    SetParam(run, 0xB6, static_cast<uint16_t>(b6 << 8));
    ApplyTolerances(run);
    run.mutualTest.records = PanelRecords(columns, rows, values);
    return run;
}

inline std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Lines of a CRLF text; the part after the last line break is the last element.
inline std::vector<std::string> Lines(const std::string& text) { return Split(text, "\r\n"); }

// The line of analysed row r (0-based) of a mutual section: lines 0 and 1 are "" and "------".
inline std::string RowLine(const std::string& section, int r) { return Lines(section).at(2 + r); }

// A row line's fields after the label: one per value.
inline std::vector<std::string> RowValues(const std::string& line) {
    std::vector<std::string> fields = Split(line, ",");
    fields.erase(fields.begin());  // label
    fields.pop_back();             // after the last comma
    return fields;
}

// "v,v,...," n times: the channel part of a uniform row.
inline std::string Repeat(const std::string& cell, int n) {
    std::string text;
    for (int k = 0; k < n; ++k) text += cell;
    return text;
}

}  // namespace calibration::fixtures
