// The log viewer's reader over any text: records, or records and one error that points
// into the text and says something; every matrix it returns stays within the sizes the
// calibration tool can write, with every row as long as its channel count says; and read
// in pieces, as a file is read, it returns the same.
#include <algorithm>
#include <optional>
#include <string_view>

#include "fuzz/harnesses/Check.h"
#include "fuzz/harnesses/Harnesses.h"
#include "tools/testlog/LogReader.h"

namespace fuzz {
namespace {

void CheckMatrix(const testlog::MutualMatrix& matrix)
{
    Check(matrix.channelCount >= 1 && matrix.channelCount <= testlog::kMaxChannels,
          "a matrix with a channel count the tool cannot write");
    Check(static_cast<int>(matrix.rows.size()) <= testlog::kMaxLoggedRows, "a matrix with more rows than the tool writes");
    for (const testlog::MatrixRow& row : matrix.rows)
        Check(static_cast<int>(row.channels.size()) == matrix.channelCount, "a row of another length than the matrix");
    for (std::size_t k = 0; k < static_cast<std::size_t>(matrix.channelCount) + 2; ++k)
        Check(!matrix.ColumnLabel(k).empty(), "a column without a label");
}

bool SameError(const std::optional<testlog::ReadError>& a, const std::optional<testlog::ReadError>& b)
{
    return a.has_value() == b.has_value() &&
           (!a || (a->line == b->line && a->column == b->column && a->message == b->message &&
                   a->cutShort == b->cutShort));
}

// Read in pieces as a file is, into two records used over and over, the text gives what it
// gives whole.
void CheckInPieces(std::string_view text, const testlog::TestLog& whole)
{
    const std::size_t piece = text.empty() ? 1 : 1 + static_cast<unsigned char>(text.back()) % 97;
    testlog::CLogRecordReader reader;
    testlog::LogRecord records[2];
    std::size_t given = std::min(piece, text.size()), read = 0;
    for (;;) {
        testlog::LogRecord& record = records[read % 2];
        const auto step = reader.Next(text.substr(0, given).substr(reader.Offset()), given == text.size(), record);
        if (step == testlog::CLogRecordReader::Step::End)
            break;
        if (step == testlog::CLogRecordReader::Step::NeedMore) {
            Check(given < text.size(), "more wanted at the end of the text");
            given = std::min(given + piece, text.size());
            continue;
        }
        Check(read < whole.records.size(), "more records in pieces than whole");
        const testlog::LogRecord& expected = whole.records[read++];
        Check(record.SameContent(expected) && record.firstLine == expected.firstLine &&
                  record.endOffset == expected.endOffset,
              "a record read in pieces differs from the one read whole");
    }
    Check(read == whole.records.size(), "fewer records in pieces than whole");
    Check(SameError(reader.Error(), whole.error), "another error in pieces than whole");
}

}  // namespace

void TestLog(Input input)
{
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    const testlog::TestLog log = testlog::ReadTestLog(text);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    Check(log.error || !log.records.empty(), "neither records nor an error");
    if (log.error) {
        Check(!log.error->message.empty(), "an error without a message");
        Check(log.error->line >= 1 && log.error->line <= lines + 1, "an error on a line the text does not have");
        Check(log.error->column >= 0, "an error on a negative column");
    }
    int previousLine = 0;
    for (const testlog::LogRecord& record : log.records) {
        Check(record.firstLine > previousLine && record.firstLine <= lines, "records out of the text's order");
        previousLine = record.firstLine;
        if (record.test2.matrix)
            CheckMatrix(*record.test2.matrix);
    }
    CheckInPieces(text, log);
}

}  // namespace fuzz
