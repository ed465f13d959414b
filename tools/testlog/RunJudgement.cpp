/*
 * Turns one parsed log record into a Judgement. JudgeRun calls a run passed when Test2's outcome
 * is Pass. Otherwise JudgeFailure adds findings through CFindings in the record's order: Test1's
 * pairs and reason first, then what Test2 shows. JudgeMatrix adds open lines before single cells,
 * so a cell on an open line is not named again, and adds deviation sums last, after the spread has
 * claimed its stars. The main cause is then the lowest Cause value among the findings, since the
 * enum lists causes in precedence. CauseName and CauseFromName index kCauseNames by that same
 * value.
 */
#include "tools/testlog/RunJudgement.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "tools/testlog/MatrixReading.h"
#include "tools/testlog/Wording.h"

namespace testlog {
namespace {

// Indexed by the Cause value, so the names must stay in the enum's order.
constexpr std::array<const char*, kCauseCount> kCauseNames = {
    "device lost",        "firmware check, calibration or device lost",
    "Test1 pair",         "Test1 not analysed",
    "Test2 not analysed", "open row or column",
    "Test2 cell",         "IC stray",
    "spread",             "deviation sum"};
// An enum value added without a name here leaves its element null, because std::array
// value-initialises the entries not given; this check then stops the build.
static_assert(std::ranges::none_of(kCauseNames, [](const char* name) { return name == nullptr; }),
              "every cause has its name");

// Names results databases of earlier versions hold for a cause renamed since.
constexpr std::pair<std::string_view, Cause> kFormerNames[] = {
    {"firmware check or calibration", Cause::BeforeTest1},
    {"Test1 no reading", Cause::Test1NotAnalysed},
};

std::string Number(int value) { return std::to_string(value); }

// Wraps the judgement's own vector, so findings land straight in it. Add keeps the first finding
// of a (cause, detail) and drops later ones along with their readings, which is why each place
// counts once per run when runs are tallied.
class CFindings {
public:
    explicit CFindings(std::vector<Finding>& findings) : findings(findings) {}
    void Add(Cause cause, std::string detail, std::string reading = {}) {
        const bool known = std::any_of(findings.begin(), findings.end(), [&](const Finding& finding) {
            return finding.cause == cause && finding.detail == detail;
        });
        if (!known) findings.push_back({cause, std::move(detail), std::move(reading)});
    }
    std::size_t Size() const { return findings.size(); }

private:
    std::vector<Finding>& findings;
};

// A logged reason wins over the fallback text. A Fail verdict where some pair logged FAIL and no
// reason is given adds only the pair findings.
void JudgeTest1(const Test1Section& test1, CFindings& findings) {
    bool pairFailed = false;
    for (const ShortPair& pair : test1.pairs) {
        if (pair.pass) continue;
        pairFailed = true;
        findings.Add(Cause::Test1Pair, PairText(pair), Number(pair.value) + " FAIL (limit " + Number(pair.limit) + ")");
    }
    if (!test1.notAnalysed.empty())
        findings.Add(Cause::Test1NotAnalysed, test1.notAnalysed);
    else if (test1.verdict == Verdict::Fail && !pairFailed)
        findings.Add(Cause::Test1NotAnalysed, "Fail with no pair logged FAIL and no reason");
}

// A row's deviation sum is its own failure only where the row has deviations on values in
// range: deviations on starred values (an open column's crossing, a value far out of its
// band) are theirs, and the row's sum with them.
bool SumFromValuesInRange(const MatrixRow& row) {
    // Example: a row whose only deviations sit on starred cells gives inRange false and starred
    // true, so its sum is folded into those cells. A row with no deviations at all still counts
    // its sum on its own.
    bool inRange = false, starred = false;
    for (const MatrixCell& cell : row.channels) {
        if (cell.deviation == 0) continue;
        (cell.outOfRange ? starred : inRange) = true;
    }
    return inRange || !starred;
}

// The IC stray of a failed spread: the analysis stars the first row holding the largest
// value and the first holding the smallest; of the two, the one farther from the median
// stands apart. Any other star is a value out of its band.
void JudgeIcStrays(const MutualMatrix& matrix, CFindings& findings) {
    const auto& rows = matrix.rows;
    // rows.size() stands for no row, so without a failed spread no star is excused below. Strict
    // comparisons keep the first row of a tied extreme, which is the row the analysis stars.
    std::size_t largest = rows.size(), smallest = rows.size();
    if (matrix.spread && !rows.empty()) {
        largest = smallest = 0;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            if (rows[r].icStray > rows[largest].icStray) largest = r;
            if (rows[r].icStray < rows[smallest].icStray) smallest = r;
        }
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].icStrayFlagged && r != largest && r != smallest)
            findings.Add(Cause::IcStray, matrix.RowLabel(r), CellText({rows[r].icStray, true}));
    if (!matrix.spread) return;
    std::size_t apart = largest;
    if (!rows.empty()) {
        std::vector<int> values;
        for (const MatrixRow& row : rows) values.push_back(row.icStray);
        // The median is taken on a copy; for an even count it is the upper of the two middle
        // values. Example: strays 10, 12, 30, 11 give a median of 12. The largest, 30, lies 18
        // away and the smallest, 10, lies 2 away, so the row holding 30 stands apart. Equal
        // distances keep the largest.
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
        const int median = values[values.size() / 2];
        if (std::abs(rows[smallest].icStray - median) > std::abs(rows[largest].icStray - median)) apart = smallest;
    }
    // With no rows, the spread finding has an empty detail and its reading is just the spread over
    // its limit.
    findings.Add(Cause::Spread, apart < rows.size() ? matrix.RowLabel(apart) : "",
                 (apart < rows.size() ? CellText({rows[apart].icStray, rows[apart].icStrayFlagged}) + " stands apart, " : "") +
                     "spread " + Number(*matrix.spread) + " over its limit");
}

void JudgeMatrix(const MutualMatrix& matrix, CFindings& findings) {
    // Open lines go first so that open.Covers can skip every cell on them below.
    const OpenLines open = FindOpenLines(matrix);
    for (const std::size_t r : open.rows)
        findings.Add(Cause::OpenLine, matrix.RowLabel(r) + " (whole row)",
                     "all " + Counted(matrix.rows[r].channels.size(), "value") + " out of range");
    for (const std::size_t k : open.columns)
        findings.Add(Cause::OpenLine, matrix.ColumnLabel(k) + " (whole column)",
                     "all " + Counted(matrix.rows.size(), "value") + " out of range");
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        const auto& cells = matrix.rows[r].channels;
        for (std::size_t k = 0; k < cells.size(); ++k)
            if (cells[k].outOfRange && !open.Covers(r, k))
                findings.Add(Cause::Test2Cell, matrix.RowLabel(r) + " " + matrix.ColumnLabel(k), CellText(cells[k]));
    }
    JudgeIcStrays(matrix, findings);
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        const MatrixRow& row = matrix.rows[r];
        if (row.deviationSum != 0 && SumFromValuesInRange(row))
            findings.Add(Cause::DeviationSum, matrix.RowLabel(r), Number(row.deviationSum) + " over its limit");
    }
}

void JudgeFailure(const LogRecord& record, CFindings& findings) {
    // With Test1 never reached, nothing after it can be judged, so the run gets only this finding.
    if (record.test1.verdict == Verdict::NotReached) {
        findings.Add(Cause::BeforeTest1, "", "neither test reached");
        return;
    }
    JudgeTest1(record.test1, findings);
    const Test2Section& test2 = record.test2;
    switch (record.Outcome()) {
    case Test2Outcome::NotReached:
        // Only a lost controller stops a run between a passed Test1 and Test2's verdict.
        if (record.test1.verdict == Verdict::Pass) findings.Add(Cause::DeviceLost, "", "Test2 not reached");
        break;
    case Test2Outcome::Interrupted: findings.Add(Cause::DeviceLost, "", "Test2 cut off before its analysis"); break;
    case Test2Outcome::Pass: break;
    case Test2Outcome::Fail:
        if (!test2.matrix) {
            findings.Add(Cause::Test2NotAnalysed, test2.notAnalysed);
            break;
        }
        // The count taken before the matrix shows whether the matrix marked anything; a failed
        // Test2 with an unmarked matrix still gets a finding.
        const std::size_t before = findings.Size();
        JudgeMatrix(*test2.matrix, findings);
        if (findings.Size() == before) findings.Add(Cause::Test2NotAnalysed, "Fail with nothing marked in its matrix");
        break;
    }
}

}  // namespace

const char* CauseName(Cause cause) { return kCauseNames[static_cast<std::size_t>(cause)]; }

std::optional<Cause> CauseFromName(std::string_view name) {
    for (std::size_t i = 0; i < kCauseNames.size(); ++i)
        if (name == kCauseNames[i]) return static_cast<Cause>(i);
    for (const auto& [former, cause] : kFormerNames)
        if (name == former) return cause;
    return std::nullopt;
}

Judgement JudgeRun(const LogRecord& record) {
    Judgement judgement;
    judgement.passed = record.Outcome() == Test2Outcome::Pass;
    if (judgement.passed) return judgement;
    CFindings findings(judgement.findings);
    JudgeFailure(record, findings);
    for (const Finding& finding : judgement.findings)
        if (!judgement.mainCause || finding.cause < *judgement.mainCause) judgement.mainCause = finding.cause;
    return judgement;
}

std::string FindingText(const Finding& finding) {
    std::string text = CauseName(finding.cause);
    if (!finding.detail.empty()) text += ": " + finding.detail;
    // Example: no detail and the reading "neither test reached" give "firmware check, calibration
    // or device lost: neither test reached".
    if (!finding.reading.empty()) text += (finding.detail.empty() ? ": " : ", ") + finding.reading;
    return text;
}

}  // namespace testlog
