// tervex-testlog show: every record of a log, its verdicts and what failed.
#include <cstdio>
#include <functional>

#include "tools/testlog/Commands.h"
#include "tools/testlog/LineScanner.h"
#include "tools/testlog/LogFiles.h"
#include "tools/testlog/RunJudgement.h"
#include "tools/testlog/Wording.h"

namespace testlog {
namespace {

// Prints one Test1 line, beginning with the log's own verdict word. A section never reached ends
// there. Otherwise the line goes on with the not-analysed reason, a count of judged pairs with
// none failing, or how many of them failed. One indented line then follows for each failing pair,
// with its value and limit.
void PrintTest1(const Test1Section& test1) {
    int failing = 0;
    // Counted first so the summary line can say "3 of 12 pairs failing" before the pairs are
    // listed; negating the bool adds 1 for each pair whose pass is false.
    for (const ShortPair& pair : test1.pairs) failing += !pair.pass;
    std::printf("  Test1: %s", VerdictWord(test1.verdict));
    if (test1.verdict == Verdict::NotReached) {
        std::printf("\n");
        return;
    }
    // The not-analysed reason takes precedence over the counts, but the loop below still lists any
    // failing pairs after whichever summary was chosen.
    if (!test1.notAnalysed.empty())
        std::printf(", not analysed: %s\n", Quoted(test1.notAnalysed).c_str());
    else if (failing == 0)
        std::printf(", %s judged, none failing\n", Counted(test1.pairs.size(), "pair").c_str());
    else
        std::printf(", %d of %s failing\n", failing, Counted(test1.pairs.size(), "pair").c_str());
    for (const ShortPair& pair : test1.pairs)
        if (!pair.pass) std::printf("    %s: %d (limit %d)\n", PairText(pair).c_str(), pair.value, pair.limit);
}

// One line per row that has a cell `chosen` picks: "Tx[02]: Rx[03] *200 (40), ...".
void PrintCells(const MutualMatrix& matrix, const char* heading, const std::function<bool(const MatrixCell&)>& chosen) {
    // The heading is printed lazily, just before the first row with a chosen cell, so a matrix
    // where `chosen` picks nothing prints no heading at all.
    bool headed = false;
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        std::string line;
        const auto& cells = matrix.rows[r].channels;
        for (std::size_t k = 0; k < cells.size(); ++k)
            if (chosen(cells[k])) line += (line.empty() ? "" : ", ") + matrix.ColumnLabel(k) + " " + CellText(cells[k]);
        if (line.empty()) continue;
        if (!headed) std::printf("    %s:\n", heading);
        headed = true;
        std::printf("      %s: %s\n", matrix.RowLabel(r).c_str(), line.c_str());
    }
}

// Builds two comma-joined lists over all rows: rows with a nonzero deviation sum, and rows whose
// IC stray is flagged. Each list is printed only when non-empty, followed by the spread when the
// matrix holds one.
void PrintRowMarks(const MutualMatrix& matrix) {
    std::string sums, strays;
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        const MatrixRow& row = matrix.rows[r];
        if (row.deviationSum != 0)
            sums += (sums.empty() ? "" : ", ") + matrix.RowLabel(r) + " (" + std::to_string(row.deviationSum) + ")";
        if (row.icStrayFlagged)
            strays += (strays.empty() ? "" : ", ") + matrix.RowLabel(r) + " " + CellText({row.icStray, true});
    }
    if (!sums.empty()) std::printf("    rows over the deviation-sum limit: %s\n", sums.c_str());
    if (!strays.empty()) std::printf("    IC stray flagged: %s\n", strays.c_str());
    if (matrix.spread) std::printf("    IC stray spread over its limit: %d\n", *matrix.spread);
}

// Decides from the record's Outcome rather than the section's verdict word. Not reached and
// interrupted end the line at once, while pass and fail go on to the matrix.
void PrintTest2(const LogRecord& record) {
    const Test2Section& test2 = record.test2;
    std::printf("  Test2: %s", VerdictWord(test2.verdict));
    switch (record.Outcome()) {
    case Test2Outcome::NotReached: std::printf("\n"); return;
    case Test2Outcome::Interrupted:
        std::printf(" written, but no matrix follows: the attempt was cut off before its analysis"
                    " (controller lost?)\n");
        return;
    case Test2Outcome::Pass:
    case Test2Outcome::Fail: break;
    }
    if (!test2.matrix) {
        std::printf(", not analysed: %s\n", Quoted(test2.notAnalysed).c_str());
        return;
    }
    const MutualMatrix& matrix = *test2.matrix;
    // Only the first two characters of the first row's and first column's labels are printed, as a
    // hint of how rows and columns are named.
    std::printf(", %s x %s (rows %s.., columns %s..)\n", Counted(matrix.rows.size(), "row").c_str(),
                Counted(static_cast<std::size_t>(matrix.channelCount), "channel").c_str(),
                matrix.RowLabel(0).substr(0, 2).c_str(), matrix.ColumnLabel(0).substr(0, 2).c_str());
    PrintCells(matrix, "out of range (*)", [](const MatrixCell& cell) { return cell.outOfRange; });
    // Excludes out-of-range cells so that no cell is listed under both headings.
    PrintCells(matrix, "deviating from the row average, in range",
               [](const MatrixCell& cell) { return !cell.outOfRange && cell.deviation != 0; });
    PrintRowMarks(matrix);
}

}  // namespace

// Takes exactly one FILE and prints each record in file order, with a 1-based number and its first
// line in the log.
int RunShow(const std::vector<std::string>& args, std::string_view help) {
    std::vector<std::string> files;
    if (const auto code = platform::ReadCommandLine({"tervex-testlog show", help, {}}, args, files)) return *code;
    if (files.size() != 1) return UsageError("show takes one FILE");
    LogFile file;
    if (!LoadLogFile(files[0], file)) return kExitFailed;
    const auto& records = file.log.records;
    std::printf("%s: %s\n", file.path.c_str(), Counted(records.size(), "record").c_str());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const LogRecord& record = records[i];
        std::printf("record %zu (line %d): ", i + 1, record.firstLine);
        if (IsRepeat(records, i)) {
            // `i` is zero-based, so it equals the 1-based number of the record before: record 4 (i
            // = 3) prints "the same as record 3".
            std::printf("the same as record %zu, written again when the controller was lost after the run\n", i);
            continue;
        }
        const Judgement judgement = JudgeRun(record);
        std::printf("model %s, version %s: %s\n", Quoted(record.model).c_str(), Quoted(record.version).c_str(),
                    judgement.passed ? "PASS" : "FAIL");
        PrintTest1(record.test1);
        PrintTest2(record);
        if (judgement.passed) continue;
        // Reached only for a failed run, whose judgement is read here for its main cause and
        // findings.
        std::printf("  main cause: %s\n  findings:\n", CauseName(*judgement.mainCause));
        for (const Finding& finding : judgement.findings) std::printf("    %s\n", FindingText(finding).c_str());
    }
    // Malformed lines are reported after every record was printed, so the records before a bad
    // line still show; this report alone decides the exit code.
    return ReportMalformed(file) ? kExitFailed : kExitOk;
}

}  // namespace testlog
