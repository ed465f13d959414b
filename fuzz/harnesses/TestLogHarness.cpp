// The log viewer's reader over any text: records, or records and one error that points
// into the text and says something; every matrix it returns stays within the sizes the
// calibration tool can write, with every row as long as its channel count says.
#include <algorithm>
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
}

}  // namespace fuzz
