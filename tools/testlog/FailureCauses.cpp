/*
 * Turns a failed run's record into readable cause lines and lists the out-of-range places of a
 * Test2 matrix. FailureCauses looks at Test1 first and then switches on the Test2 outcome. For a
 * failing matrix, AddMatrixCauses adds FindOutOfRange's places, the rows with a nonzero deviation
 * sum and the spread. FindOutOfRange names an open row or column once and then skips the cells
 * inside it.
 */
#include "tools/testlog/FailureCauses.h"

#include "tools/testlog/MatrixReading.h"
#include "tools/testlog/Wording.h"

namespace testlog {
namespace {

std::string Number(int value) { return std::to_string(value); }

void AddTest1Causes(const Test1Section& test1, std::vector<std::string>& causes) {
    bool failing = false;
    for (const ShortPair& pair : test1.pairs)
        if (!pair.pass) {
            failing = true;
            causes.push_back("Test1 " + PairText(pair) + ": " + Number(pair.value) + " FAIL (limit " +
                             Number(pair.limit) + ")");
        }
    // When notAnalysed is set it is the only Test1 line beyond the failing pairs. The generic line
    // is added only for a Fail verdict with no pair logged FAIL, so a failing Test1 always leaves
    // at least one cause.
    if (!test1.notAnalysed.empty())
        causes.push_back("Test1 not analysed: " + test1.notAnalysed);
    else if (test1.verdict == Verdict::Fail && !failing)
        causes.push_back("Test1 Fail, with no pair logged FAIL");
}

void AddMatrixCauses(const MutualMatrix& matrix, std::vector<std::string>& causes) {
    for (const OutOfRange& place : FindOutOfRange(matrix)) causes.push_back("Test2 " + place.name + " " + place.detail);
    for (std::size_t r = 0; r < matrix.rows.size(); ++r)
        if (matrix.rows[r].deviationSum != 0)
            causes.push_back("Test2 " + matrix.RowLabel(r) + " deviation sum " + Number(matrix.rows[r].deviationSum) +
                             " over its limit");
    if (matrix.spread) causes.push_back("Test2 IC stray spread " + Number(*matrix.spread) + " over its limit");
}

}  // namespace

std::vector<std::string> FailureCauses(const LogRecord& record) {
    std::vector<std::string> causes;
    if (record.Passed()) return causes;
    // Returns at once: with Test1 not reached, the Test2 section is not examined.
    if (record.test1.verdict == Verdict::NotReached)
        return {"Test1 not reached (firmware check, calibration or a lost controller)"};
    AddTest1Causes(record.test1, causes);
    const Test2Section& test2 = record.test2;
    switch (record.Outcome()) {
    case Test2Outcome::NotReached:
        // Added only when Test1 gave no cause, so a Test1 failure is not followed by a line saying
        // Test2 was not reached.
        if (causes.empty()) causes.push_back("Test2 not reached");
        break;
    case Test2Outcome::Interrupted: causes.push_back("Test2 cut off before its analysis (controller lost?)"); break;
    case Test2Outcome::Pass: break;
    case Test2Outcome::Fail: {
        if (!test2.matrix) {
            causes.push_back("Test2 not analysed: " + test2.notAnalysed);
            break;
        }
        // Comparing the count before and after tells whether the matrix gave any cause; if it gave
        // none, the generic line keeps the Fail from going unexplained.
        const std::size_t before = causes.size();
        AddMatrixCauses(*test2.matrix, causes);
        if (causes.size() == before) causes.push_back("Test2 Fail, with nothing marked in its matrix");
        break;
    }
    }
    return causes;
}

std::vector<OutOfRange> FindOutOfRange(const MutualMatrix& matrix) {
    const OpenLines open = FindOpenLines(matrix);
    std::vector<OutOfRange> places;
    for (const std::size_t r : open.rows)
        places.push_back({matrix.RowLabel(r) + " (whole row)",
                          "open: all " + Counted(matrix.rows[r].channels.size(), "value") + " out of range"});
    for (const std::size_t k : open.columns)
        places.push_back({matrix.ColumnLabel(k) + " (whole column)",
                          "open: all " + Counted(matrix.rows.size(), "value") + " out of range"});
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        const MatrixRow& row = matrix.rows[r];
        const std::string label = matrix.RowLabel(r);
        for (std::size_t k = 0; k < row.channels.size(); ++k)
            if (row.channels[k].outOfRange && !open.Covers(r, k))
                places.push_back({label + " " + matrix.ColumnLabel(k), "out of range: " + CellText(row.channels[k])});
        if (row.icStrayFlagged)
            places.push_back({label + " " + matrix.ColumnLabel(row.channels.size() + 1),
                              "flagged: " + CellText({row.icStray, true})});
    }
    return places;
}

}  // namespace testlog
