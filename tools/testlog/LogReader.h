#pragma once
// Reads the text of a TervexHWCalibration test log into its records. Plain code over
// bytes: whatever the input, the result is records and at most one error.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/testlog/LogRecord.h"

namespace testlog {

struct ReadError {
    int line = 0;    // counted from 1
    int column = 0;  // counted from 1; 0 when the error is about the line as a whole
    std::string message;
    // The data ends inside a record (a power loss while the tool wrote it); every
    // record before it is complete.
    bool cutShort = false;
};

struct TestLog {
    std::vector<LogRecord> records;  // the complete records before any error
    std::optional<ReadError> error;
};

// Lines end with CR LF as the tool writes them, or with LF alone.
TestLog ReadTestLog(std::string_view text);

// Reads a test log one record at a time, from its whole text or from pieces of it as a
// file is read, so that memory is bounded by the largest record; the records and the
// error are those ReadTestLog finds in the whole text. A record given back to Next() has
// its storage reused: once the largest record has been read, reading allocates nothing.
class CLogRecordReader {
public:
    enum class Step {
        Record,    // `record` holds the next record; the next one starts at Offset()
        NeedMore,  // `data` ends inside the next record: call again from the same start with more
        End,       // the log has ended: Error() is set unless every record in it was complete
    };
    // `data` is the text from Offset() on; `last` when it runs to the end of the log.
    Step Next(std::string_view data, bool last, LogRecord& record);
    // Bytes from the start of the log to where the next record starts.
    std::size_t Offset() const { return offset; }
    const std::optional<ReadError>& Error() const { return error; }

private:
    friend class CRecordParser;
    // Empties `record`, keeping its storage.
    void Recycle(LogRecord& record);
    MatrixRow& AddRow(MutualMatrix& matrix);

    std::size_t offset = 0;
    int line = 1;      // the line Offset() is on, counted from 1
    int records = 0;   // complete records read
    bool ended = false;
    std::optional<ReadError> error;
    // The storage of the records given back, for the records to come.
    std::vector<MatrixRow> spareMatrixRows;
    std::vector<std::vector<MatrixCell>> spareRows;
};

}  // namespace testlog
