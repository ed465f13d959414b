#pragma once
// A TervexHWCalibration test log as plain data: one LogRecord per run the tool wrote,
// with the Test1 pairs and the Test2 matrix and its marks as the log states them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace testlog {

// The mutual grid of the calibration tool holds at most 86 channels and 88 logged rows.
constexpr int kMaxChannels = 86;
constexpr int kMaxLoggedRows = 88;

// What follows "Test1 Log," or "Test2 Log,": "Pass", "Fail" or "--" (the test was not reached).
enum class Verdict { NotReached, Pass, Fail };

// One judged short-test pair: "Short, Tx,a,Tx,b,limit,,value,PASS".
struct ShortPair {
    int channelA = 0;  // as written, counted from 1
    int channelB = 0;
    int limit = 0;
    int value = 0;
    bool pass = false;  // PASS or FAIL as written
    bool operator==(const ShortPair&) const = default;
};

struct Test1Section {
    Verdict verdict = Verdict::NotReached;
    std::vector<ShortPair> pairs;
    std::string notAnalysed;  // why the last attempt judged no pair (it did not end, refused to start)
    bool operator==(const Test1Section&) const = default;
};

struct MatrixCell {
    int value = 0;
    bool outOfRange = false;  // "*" before the value
    int deviation = 0;        // "(d)" after the value: its deviation from the row average; 0 none
    bool operator==(const MatrixCell&) const = default;
};

struct MatrixRow {
    int deviationSum = 0;  // "(s)" after the row label, a failure of the row; 0 none
    std::vector<MatrixCell> channels;
    int sysStray = 0;
    int icStray = 0;
    bool icStrayFlagged = false;  // "*" before the IC stray value
    bool operator==(const MatrixRow&) const = default;
};

struct MutualMatrix {
    bool wideLayout = false;  // rows "Rx[..]" and channel columns "Tx[..]"; the other way round otherwise
    int channelCount = 0;
    std::vector<MatrixRow> rows;
    std::optional<int> spread;  // "IC Stray (s)": the IC stray spread failed
    bool operator==(const MutualMatrix&) const = default;

    // Labels as the log writes them: "Rx[01]" for row 0 of the wide layout; for column k
    // "Tx[..]" (wide) or "Rx[..]" for a channel, "Sys Stray" for k = channelCount and
    // "IC Stray" for k = channelCount + 1.
    std::string RowLabel(std::size_t row) const;
    std::string ColumnLabel(std::size_t column) const;
};

struct Test2Section {
    Verdict verdict = Verdict::NotReached;
    // With a verdict: the matrix, or the reason the tool gave for not analysing the grid,
    // or neither when the attempt was cut off before its analysis (the controller was
    // lost during a retry).
    std::optional<MutualMatrix> matrix;
    std::string notAnalysed;
    bool operator==(const Test2Section&) const = default;
};

// How Test2 ended: a written verdict without a matrix or a reason means the attempt was
// cut off before its analysis, whatever word stands after "Test2 Log,".
enum class Test2Outcome { NotReached, Interrupted, Pass, Fail };

struct LogRecord {
    int firstLine = 0;  // line of "Controller Model, " in the file, counted from 1
    std::size_t endOffset = 0;  // bytes from the start of the data to the end of the record
    std::string model;
    std::string version;
    Test1Section test1;
    Test2Section test2;

    // Everything but the position in the file: the tool writes a finished run's record
    // again when the controller is lost afterwards.
    bool SameContent(const LogRecord& other) const;
    Test2Outcome Outcome() const;
};

}  // namespace testlog
