#include "tools/lineresults/RunFacts.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tools/testlog/Wording.h"

namespace lineresults {
namespace {

using testlog::MutualMatrix;

constexpr std::array<const char*, kCauseCount> kCauseNames = {
    "device lost",  "firmware check or calibration", "Test1 pair", "Test1 no reading", "Test2 not analysed",
    "open row or column", "Test2 cell", "IC stray", "spread", "deviation sum"};

class CCauseList {
public:
    explicit CCauseList(std::vector<CauseHit>& hits) : hits(hits) {}
    void Add(Cause cause, std::string detail = {}) {
        CauseHit hit{cause, std::move(detail)};
        if (std::find(hits.begin(), hits.end(), hit) == hits.end()) hits.push_back(std::move(hit));
    }

private:
    std::vector<CauseHit>& hits;
};

// Rows and channel columns out of range from end to end: a broken line, not a cell.
void ExamineMatrix(const MutualMatrix& matrix, CCauseList& causes) {
    const std::size_t columns = static_cast<std::size_t>(matrix.channelCount);
    std::vector<bool> openColumn(columns, !matrix.rows.empty());
    std::vector<bool> openRow(matrix.rows.size(), columns > 0);
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        for (std::size_t k = 0; k < columns; ++k) {
            const bool out = matrix.rows[r].channels[k].outOfRange;
            openRow[r] = openRow[r] && out;
            openColumn[k] = openColumn[k] && out;
        }
    }
    for (std::size_t r = 0; r < openRow.size(); ++r)
        if (openRow[r]) causes.Add(Cause::OpenLine, matrix.RowLabel(r));
    for (std::size_t k = 0; k < columns; ++k)
        if (openColumn[k]) causes.Add(Cause::OpenLine, matrix.ColumnLabel(k));
    for (std::size_t r = 0; r < matrix.rows.size(); ++r)
        for (std::size_t k = 0; k < columns; ++k)
            if (matrix.rows[r].channels[k].outOfRange && !openRow[r] && !openColumn[k])
                causes.Add(Cause::Test2Cell, matrix.RowLabel(r) + " " + matrix.ColumnLabel(k));

    // A failed spread stars the rows of the largest and the smallest IC stray; a star on
    // any other row, or any star while the spread passed, is a value out of its band.
    int largest = 0, smallest = 0;
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        const int value = matrix.rows[r].icStray;
        if (r == 0 || value > largest) largest = value;
        if (r == 0 || value < smallest) smallest = value;
    }
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        const testlog::MatrixRow& row = matrix.rows[r];
        const bool spreadStar = matrix.spread && (row.icStray == largest || row.icStray == smallest);
        if (row.icStrayFlagged && !spreadStar) causes.Add(Cause::IcStray, matrix.RowLabel(r));
    }
    if (matrix.spread) causes.Add(Cause::Spread);
    for (std::size_t r = 0; r < matrix.rows.size(); ++r)
        if (matrix.rows[r].deviationSum != 0) causes.Add(Cause::DeviationSum, matrix.RowLabel(r));
}

void ExamineFailure(const testlog::LogRecord& record, CCauseList& causes) {
    using testlog::Test2Outcome;
    using testlog::Verdict;
    const Test2Outcome outcome = record.Outcome();
    // Test1 passed yet Test2 has no verdict: only a lost controller stops a run there.
    if (outcome == Test2Outcome::Interrupted ||
        (record.test1.verdict == Verdict::Pass && outcome == Test2Outcome::NotReached))
        causes.Add(Cause::DeviceLost);
    if (record.test1.verdict == Verdict::NotReached) causes.Add(Cause::FirmwareOrCalibration);
    if (record.test1.verdict == Verdict::Fail) {
        bool pairFailed = false;
        for (const testlog::ShortPair& pair : record.test1.pairs) {
            if (pair.pass) continue;
            pairFailed = true;
            causes.Add(Cause::Test1Pair, testlog::PairText(pair));
        }
        if (!pairFailed) causes.Add(Cause::Test1NoReading);
    }
    if (outcome != Test2Outcome::Fail) return;
    if (!record.test2.matrix) {
        causes.Add(Cause::Test2NotAnalysed);
        return;
    }
    ExamineMatrix(*record.test2.matrix, causes);
}

}  // namespace

const char* CauseName(Cause cause) { return kCauseNames[static_cast<std::size_t>(cause)]; }

std::optional<Cause> CauseFromName(std::string_view name) {
    for (std::size_t i = 0; i < kCauseNames.size(); ++i)
        if (name == kCauseNames[i]) return static_cast<Cause>(i);
    return std::nullopt;
}

RunFacts ExamineRun(const testlog::LogRecord& record) {
    RunFacts facts;
    facts.passed = record.Passed();
    if (record.test2.matrix) {
        const MutualMatrix& matrix = *record.test2.matrix;
        facts.layout = LayoutName(matrix);
        if (!matrix.rows.empty()) {
            IcStraySummary stray{0, matrix.rows[0].icStray, matrix.rows[0].icStray};
            for (const testlog::MatrixRow& row : matrix.rows) {
                stray.mean += row.icStray;
                stray.minimum = std::min(stray.minimum, row.icStray);
                stray.maximum = std::max(stray.maximum, row.icStray);
            }
            stray.mean /= static_cast<double>(matrix.rows.size());
            facts.icStray = stray;
        }
    }
    if (facts.passed) return facts;
    CCauseList causes(facts.causes);
    ExamineFailure(record, causes);
    for (const CauseHit& hit : facts.causes)
        if (!facts.mainCause || hit.cause < *facts.mainCause) facts.mainCause = hit.cause;
    return facts;
}

std::string LayoutName(const MutualMatrix& matrix) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %s x %zu %s", matrix.channelCount, matrix.wideLayout ? "Tx" : "Rx",
                  matrix.rows.size(), matrix.wideLayout ? "Rx" : "Tx");
    return text;
}

std::optional<LayoutShape> ParseLayoutName(std::string_view name) {
    LayoutShape shape;
    char columnAxis[3] = {}, rowAxis[3] = {};
    int consumed = 0;
    const std::string text(name);
    if (std::sscanf(text.c_str(), "%d %2s x %d %2s%n", &shape.columns, columnAxis, &shape.rows, rowAxis, &consumed) !=
            4 ||
        static_cast<std::size_t>(consumed) != text.size() || shape.columns < 1 || shape.rows < 1 ||
        shape.columns > testlog::kMaxChannels || shape.rows > testlog::kMaxRows)
        return std::nullopt;
    const std::string columns = columnAxis, rows = rowAxis;
    if (columns == "Tx" && rows == "Rx") shape.wideLayout = true;
    else if (columns != "Rx" || rows != "Tx") return std::nullopt;
    return shape;
}

bool MayBeUnfinished(const testlog::LogRecord& record, std::size_t dataSize) {
    return record.endOffset == dataSize && record.Outcome() == testlog::Test2Outcome::Interrupted;
}

std::optional<std::string> RunTimeFromFileName(std::string_view fileName) {
    constexpr std::string_view kPrefix = "TervexHWCalibration-", kSuffix = ".csv";
    if (!fileName.starts_with(kPrefix) || !fileName.ends_with(kSuffix)) return std::nullopt;
    const std::string_view stamp = fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size());
    if (stamp.size() != 15 || stamp[8] != '-') return std::nullopt;
    for (std::size_t i = 0; i < stamp.size(); ++i)
        if (i != 8 && (stamp[i] < '0' || stamp[i] > '9')) return std::nullopt;
    const auto field = [&](std::size_t at, std::size_t length) { return std::stoi(std::string(stamp.substr(at, length))); };
    const int month = field(4, 2), day = field(6, 2), hour = field(9, 2), minute = field(11, 2), second = field(13, 2);
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::string text;
    text.reserve(19);
    text.append(stamp.substr(0, 4)).append("-").append(stamp.substr(4, 2)).append("-").append(stamp.substr(6, 2));
    text.append(" ").append(stamp.substr(9, 2)).append(":").append(stamp.substr(11, 2)).append(":");
    text.append(stamp.substr(13, 2));
    return text;
}

}  // namespace lineresults
