/*
 * Builds the text of the CSV test log and appends a run's record to its file. RenderMutualSection
 * writes into a SectionWriter whose capacity it computes from the channel counts first, because
 * Put, Number and Cell write straight to memory with no size check. The short section and the
 * whole record use ordinary strings. BuildLogRecord joins the controller identity with each test's
 * verdict and stored section. AppendLogRecord writes that record, flushes it to disk, and on any
 * failure truncates the file back to its size at open.
 */
#include "calibration/run/TestLog.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "calibration/run/TestRecords.h"

namespace calibration {
namespace {

// Writes the section into a buffer sized for its longest possible text: the section of
// the largest panel has some 8000 numbers, and appending them one by one to a string
// costs more than forming them.
class SectionWriter {
public:
    // The bytes are left uninitialised; Text reads only up to `end`, and the capacity must cover
    // every byte later written.
    explicit SectionWriter(size_t capacity) : buffer(std::make_unique_for_overwrite<char[]>(capacity)), end(buffer.get()) {}

    void Put(char c) { *end++ = c; }
    void Put(std::string_view text) {
        std::memcpy(end, text.data(), text.size());
        end += text.size();
    }
    // "%02d": at least two digits, a leading zero for 0 to 9, a minus sign kept.
    void Number(int value) {
        // Only 0 to 9 get the padding zero: 7 gives "07", 42 gives "42", -3 gives "-3". Any int
        // fits in kNumberChars.
        if (value >= 0 && value < 10) *end++ = '0';
        end = std::to_chars(end, end + kNumberChars, value).ptr;
    }
    // Example: value 130 with mark 0x8005 gives "*130 (05),"; with mark 0 it gives "130,".
    void Cell(int16_t value, uint16_t mark) {
        if (mark & 0x8000) Put('*');
        Number(value);
        if (const int deviation = mark & 0x7FFF; deviation != 0) {
            Put(" (");
            Number(deviation);
            Put(')');
        }
        Put(',');
    }
    void Label(std::string_view axis, int number) {
        Put(axis);
        Put('[');
        Number(number);
        Put(']');
    }
    std::string Text() const { return std::string(buffer.get(), end); }

    static constexpr size_t kNumberChars = 12;  // "-2147483648" and a spare
    // The 5 fixed characters are the '*', " (", ')' and ','.
    static constexpr size_t kCellChars = 2 * kNumberChars + 5;  // "*v (d),"

private:
    std::unique_ptr<char[]> buffer;
    char* end;
};

// The mutual section opens with this, whether analysed or not.
constexpr std::string_view kRule = "\r\n------\r\n";

// Bytes below 0x20 and 0x7F would split or garble the record's lines.
std::string Printable(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return text;
}

// A test's verdict and section as its last finished attempt left them.
void AppendSection(std::string& out, const PanelTest& test) {
    // A test with no finished attempt in this run shows "--" and a blank line in place of a
    // verdict.
    if (!test.done) {
        out += "--\r\n\r\n";
        return;
    }
    out += test.failCount == 0 ? "Pass\r\n" : "Fail\r\n";
    out += test.logText;
}

// Forms, for example, `cannot open the log file "<path>": ` followed by the system's text for
// `error`.
std::string Reason(const char* what, const std::string& path, int error) {
    std::string text = what;
    text += " \"" + path + "\": ";
    text += std::strerror(error);
    return text;
}

// write may take only part of the data, so the rest is written in a loop; EINTR retries. A zero
// return counts as EIO, so the loop cannot spin on it. `error` is set only when false is returned.
bool WriteAll(int fd, std::string_view data, int& error) {
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (written == 0) {
            error = EIO;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

// Each field is zero-padded to its width: month 3 and day 7 give "0307", 9:05:03 gives "090503".
std::string LogFileName(const platform::LocalTime& time) {
    char name[96];
    std::snprintf(name, sizeof name, "TervexHWCalibration-%04d%02d%02d-%02d%02d%02d.csv", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return name;
}

// The indexes are logged one-based: indexA 0 and indexB 1 give "Tx,1,Tx,2". The empty field stands
// between the limit and the value. The verdict uses ShortRecordPasses, as JudgeShortRecords does,
// so the line agrees with the count.
std::string ShortTestLine(const TestRecord& record, int16_t shortLimit) {
    char line[96];
    std::snprintf(line, sizeof line, "Short, Tx,%d,Tx,%d,%d,,%d,%s\r\n", record.indexA + 1, record.indexB + 1,
                  shortLimit, record.value, ShortRecordPasses(record, shortLimit) ? "PASS" : "FAIL");
    return line;
}

// An attempt with no records, or only flagged ones, gives an empty section.
std::string RenderShortSection(const std::vector<TestRecord>& records, int16_t shortLimit) {
    std::string section;
    for (const TestRecord& record : records)
        if (ShortRecordJudged(record)) section += ShortTestLine(record, shortLimit);
    return section;
}

std::string NotAnalysedSection(uint16_t kind, const std::string& reason) {
    const std::string line = "Not analysed: " + reason + "\r\n";
    // The mutual form closes with the same blank line, dashes and blank line as
    // RenderMutualSection.
    return kind == kMutualRecord ? std::string(kRule) + line + "\r\n------\r\n\r\n" : line;
}

// Reads mutualGrid and markGrid together, so both must come from the same attempt. Only rowCount -
// 1 rows are written: with rowCount 5, rows 01 to 04 appear and the extra reported row is left
// out.
std::string RenderMutualSection(const RunData& run) {
    if (!MutualCountsSupported(run)) {
        // Nothing of the grid is read: the counts do not fit it, or no row is analysed.
        char reason[128];
        std::snprintf(reason, sizeof reason,
                      "channel counts %d x %d (columns x rows); supported are 1 to %d columns and 2 to %d rows",
                      run.columnCount, run.rowCount, kMaxColumns, kMaxReportedRows);
        return NotAnalysedSection(kMutualRecord, reason);
    }

    const int n = run.columnCount;
    const int rows = run.rowCount - 1;
    const MarkGrid& marks = run.markGrid;
    // On a wide layout the axis names swap: rows are labelled Rx and columns Tx.
    const std::string_view rowAxis = run.wideLayout ? "Rx" : "Tx";
    const std::string_view columnAxis = run.wideLayout ? "Tx" : "Rx";
    using W = SectionWriter;
    // Per row: the label and its optional sum annotation (two numbers plus 8 characters for "Tx",
    // '[', ']', " (", ')' and ','), then n + 2 cells (the channels, the system stray and the IC
    // stray), then "\r\n".
    const size_t rowChars = 2 * W::kNumberChars + 8 + static_cast<size_t>(n + 2) * W::kCellChars + 2;
    // The header is a leading ',' and one "Tx[nn]," per column. The spread number comes after, and
    // 64 characters cover "Sys Stray,", "IC Stray (", ")," and the closing blank lines and dashes.
    const size_t headerChars = 1 + static_cast<size_t>(n) * (W::kNumberChars + 5) + W::kNumberChars + 64;
    W out(2 * kRule.size() + static_cast<size_t>(rows) * rowChars + headerChars);

    out.Put(kRule);
    for (int r = 0; r < rows; ++r) {
        out.Label(rowAxis, r + 1);
        // A rowSum of 0 means no annotation; a row with sum 75 starts "Tx[03] (75),".
        if (marks.rowSum[r] != 0) {
            out.Put(" (");
            out.Number(marks.rowSum[r]);
            out.Put(')');
        }
        out.Put(',');
        for (int k = 0; k < n; ++k) out.Cell(run.mutualGrid[k][r], marks.cell[k][r]);
        out.Cell(run.mutualGrid[n][r], 0);  // system stray, never marked
        // The IC stray cell carries only the star, never a deviation number.
        out.Cell(run.mutualGrid[n + 1][r], marks.icStray[r] ? 0x8000 : 0);
        out.Put("\r\n");
    }

    // The column header comes after the data rows; its leading empty field lines up under the row
    // labels.
    out.Put(',');
    for (int j = 1; j <= n; ++j) {
        out.Label(columnAxis, j);
        out.Put(',');
    }
    out.Put("Sys Stray,");
    // The spread value is shown only when the spread failed, as in "IC Stray (30),".
    if (marks.spread) {
        out.Put("IC Stray (");
        out.Number(marks.spreadValue);
        out.Put("),");
    } else {
        out.Put("IC Stray,");
    }
    out.Put("\r\n\r\n");
    out.Put("------\r\n\r\n");
    return out.Text();
}

// The verdict follows "Test1 Log," on the same line, so the line reads "Test1 Log,Pass" or "Test1
// Log,--". The mutual section's opening rule then starts on the next line.
std::string BuildLogRecord(const RunData& run) {
    std::string out;
    out += "Controller Model, " + Printable(run.modelText) + "\r\n";
    out += "Controller Version, " + Printable(run.versionText) + "\r\n";
    out += "\r\n";
    out += "Test1 Log,";
    AppendSection(out, run.shortTest);
    out += "\r\n";
    out += "Test2 Log,";
    AppendSection(out, run.mutualTest);
    return out;
}

// Mode 0644 applies only when the file is created here.
bool AppendLogRecord(const std::string& path, const std::string& record, std::string& error) {
    error.clear();
    if (path.empty()) {
        error = "no log file: the log path is empty (it is set when a run starts)";
        return false;
    }
    // O_NONBLOCK keeps a FIFO at the path from blocking the open; it is refused below.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = Reason("cannot open the log file", path, errno);
        return false;
    }
    struct stat info{};
    if (fstat(fd, &info) != 0) {
        error = Reason("cannot inspect the log file", path, errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "cannot append to the log file \"" + path + "\": not a regular file";
        close(fd);
        return false;
    }
    // The file's size before the write is the length the file is cut back to if the write or flush
    // fails.
    const off_t before = info.st_size;

    int failure = 0;
    const char* what = nullptr;
    // The errno of the first failing step is kept in `failure`, because ftruncate below may change
    // errno before the message is formed.
    if (!WriteAll(fd, record, failure)) {
        what = "cannot write the log file";
    } else if (fsync(fd) != 0) {
        failure = errno;
        what = "cannot flush the log file to disk";
    }
    if (what != nullptr) {
        // Take back whatever part of the record reached the file.
        int cut = 0;
        // ftruncate is retried on EINTR; any other failure ends the loop with `cut` nonzero and
        // errno kept for the message.
        while ((cut = ftruncate(fd, before)) != 0 && errno == EINTR) {
        }
        error = Reason(what, path, failure);
        if (cut != 0) error += std::string("; the partial record could not be removed: ") + std::strerror(errno);
        // Flushes the truncation as well, so the removal reaches the disk like the write would
        // have.
        fsync(fd);
        close(fd);
        return false;
    }
    // The record is on disk after fsync; a close error cannot take it back.
    close(fd);
    return true;
}

}  // namespace calibration
