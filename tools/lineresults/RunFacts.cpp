/*
 * Derives what the line results keep of one run's record and reads back two texts. ParseLayoutName
 * accepts only the forms LayoutName writes, and RunTimeFromFileName turns a log file's name into a
 * sortable time.
 */
#include "tools/lineresults/RunFacts.h"

#include <algorithm>
#include <cstdio>

namespace lineresults {

using testlog::MutualMatrix;

RunFacts ExamineRun(const testlog::LogRecord& record) {
    RunFacts facts;
    facts.judgement = testlog::JudgeRun(record);
    if (record.test2.matrix) {
        const MutualMatrix& matrix = *record.test2.matrix;
        facts.layout = LayoutName(matrix);
        if (!matrix.rows.empty()) {
            // The mean starts at zero and the extremes at the first row. With IC strays 3, 5 and
            // 10 the loop ends at sum 18, minimum 3 and maximum 10, and the division gives a mean
            // of 6. A matrix without rows leaves icStray unset.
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
    return facts;
}

std::string LayoutName(const MutualMatrix& matrix) {
    char text[64];
    // The wide layout names Tx first: 64 channels over 35 rows give "64 Tx x 35 Rx", otherwise "64
    // Rx x 35 Tx".
    std::snprintf(text, sizeof text, "%d %s x %zu %s", matrix.channelCount, matrix.wideLayout ? "Tx" : "Rx",
                  matrix.rows.size(), matrix.wideLayout ? "Rx" : "Tx");
    return text;
}

std::optional<LayoutShape> ParseLayoutName(std::string_view name) {
    LayoutShape shape;
    char columnAxis[3] = {}, rowAxis[3] = {};
    int consumed = 0;
    const std::string text(name);
    // %n records how far the scan got and is not counted in the 4, so comparing it with the text's
    // length rejects anything after the second axis. %2s keeps each axis within its three-byte
    // buffer.
    if (std::sscanf(text.c_str(), "%d %2s x %d %2s%n", &shape.columns, columnAxis, &shape.rows, rowAxis, &consumed) !=
            4 ||
        static_cast<std::size_t>(consumed) != text.size() || shape.columns < 1 || shape.rows < 1 ||
        shape.columns > testlog::kMaxChannels || shape.rows > testlog::kMaxLoggedRows)
        return std::nullopt;
    const std::string columns = columnAxis, rows = rowAxis;
    if (columns == "Tx" && rows == "Rx") shape.wideLayout = true;
    else if (columns != "Rx" || rows != "Tx") return std::nullopt;
    return shape;
}

bool MayBeUnfinished(const testlog::LogRecord& record) {
    return record.Outcome() == testlog::Test2Outcome::Interrupted;
}

std::optional<std::string> RunTimeFromFileName(std::string_view fileName) {
    constexpr std::string_view kPrefix = "TervexHWCalibration-", kSuffix = ".csv";
    if (!fileName.starts_with(kPrefix) || !fileName.ends_with(kSuffix)) return std::nullopt;
    const std::string_view stamp = fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size());
    // The stamp must be exactly "YYYYMMDD-hhmmss": 15 bytes, the dash at index 8 and digits
    // everywhere else, which keeps std::stoi below from throwing.
    if (stamp.size() != 15 || stamp[8] != '-') return std::nullopt;
    for (std::size_t i = 0; i < stamp.size(); ++i)
        if (i != 8 && (stamp[i] < '0' || stamp[i] > '9')) return std::nullopt;
    const auto field = [&](std::size_t at, std::size_t length) { return std::stoi(std::string(stamp.substr(at, length))); };
    const int month = field(4, 2), day = field(6, 2), hour = field(9, 2), minute = field(11, 2), second = field(13, 2);
    // A second of 60 passes, for a leap second; the year is not range-checked.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::string text;
    text.reserve(19);
    text.append(stamp.substr(0, 4)).append("-").append(stamp.substr(4, 2)).append("-").append(stamp.substr(6, 2));
    text.append(" ").append(stamp.substr(9, 2)).append(":").append(stamp.substr(11, 2)).append(":");
    text.append(stamp.substr(13, 2));
    return text;
}

}  // namespace lineresults
