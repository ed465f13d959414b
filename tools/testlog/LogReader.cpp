#include "tools/testlog/LogReader.h"

#include <cstring>

#include "tools/testlog/LineScanner.h"
#include "tools/testlog/SectionLines.h"

namespace testlog {
namespace {

constexpr std::string_view kNotAnalysed = "Not analysed: ";

struct LogLine {
    std::string_view text;  // without its line break
    int number = 0;
    bool terminated = false;  // a line break follows; only the last line of the data can lack one
};

}  // namespace

// Reads one record from the lines of `data`, which start where it starts.
// A record is the identity, the Test1 section and the Test2 section, in this order:
//   Controller Model, M / Controller Version, V / (empty)
//   Test1 Log,Pass|Fail + "Short, ..." lines or one "Not analysed: " line + (empty)
//   or   Test1 Log,-- + (empty) + (empty)
//   Test2 Log,-- + (empty)   or   Test2 Log,Pass|Fail + the matrix section, which the
//   tool leaves out when a retry was cut off before its analysis.
// The matrix section: (empty) / ------ / rows and the header line, or one "Not analysed: "
// line / (empty) / ------ / (empty).
class CRecordParser {
public:
    enum class Result { Record, NeedMore, Failed };

    // Without `last`, `data` holds whole lines only and more may follow it.
    CRecordParser(CLogRecordReader& reader, std::string_view data, bool last)
        : reader(reader), data(data), last(last), number(reader.line) {
        Advance();
    }

    Result Read(LogRecord& record) {
        recordNumber = reader.records + 1;
        record.firstLine = number;
        if (ReadSections(record)) return Result::Record;
        return needMore ? Result::NeedMore : Result::Failed;
    }

    std::size_t Position() const { return start; }
    int LineNumber() const { return number; }
    ReadError& Error() { return error; }

private:
    bool ReadSections(LogRecord& record) {
        part = "identity lines";
        if (!TextLine("Controller Model, ", record.model) || !TextLine("Controller Version, ", record.version) ||
            !EmptyLine())
            return false;
        part = "Test1 section";
        if (!ReadTest1(record.test1)) return false;
        part = "Test2 section";
        return ReadTest2(record.test2);
    }

    bool ReadTest1(Test1Section& section) {
        if (!Line([&](CLineScanner& line) { return ReadVerdict(line, "Test1 Log,", section.verdict); })) return false;
        if (section.verdict == Verdict::NotReached) return EmptyLine() && EmptyLine();
        while (const LogLine* line = Peek()) {
            if (line->text.empty()) return EmptyLine();
            // An attempt that ended without results says why, in place of its pairs.
            if (line->text.starts_with(kNotAnalysed) && section.pairs.empty())
                return NotAnalysedLine(section.notAnalysed) && EmptyLine();
            if (!Line([&](CLineScanner& scanner) { return ReadShortPair(scanner, section.pairs.emplace_back()); }))
                return false;
        }
        return RanOut();
    }

    bool ReadTest2(Test2Section& section) {
        if (!Line([&](CLineScanner& line) { return ReadVerdict(line, "Test2 Log,", section.verdict); })) return false;
        if (section.verdict == Verdict::NotReached) return EmptyLine();
        // Without the opening empty line the record ends here and the next one starts.
        const LogLine* opening = Peek();
        if (opening == nullptr) return last || RanOut();
        if (!opening->text.empty()) return true;
        if (!EmptyLine() || !FixedLine("------")) return false;
        part = "Test2 matrix";
        if (!ReadMatrixBody(section)) return false;
        return EmptyLine() && FixedLine("------") && EmptyLine();
    }

    bool ReadMatrixBody(Test2Section& section) {
        const LogLine* first = Peek();
        if (first == nullptr) return RanOut();
        if (first->text.starts_with(kNotAnalysed)) return NotAnalysedLine(section.notAnalysed);
        MutualMatrix& matrix = section.matrix.emplace();
        matrix.rows = std::move(reader.spareMatrixRows);
        while (const LogLine* line = Peek()) {
            if (line->text.starts_with(','))
                return Line([&](CLineScanner& scanner) { return ReadMatrixHeader(scanner, matrix); });
            if (!Line([&](CLineScanner& scanner) { return ReadMatrixRow(scanner, matrix, reader.AddRow(matrix)); }))
                return false;
        }
        return RanOut();
    }

    bool NotAnalysedLine(std::string& reason) { return TextLine(kNotAnalysed, reason); }

    bool TextLine(std::string_view label, std::string& text) {
        return Line([&](CLineScanner& line) {
            if (!line.Literal(label)) return false;
            text = line.Rest();
            return true;
        });
    }

    bool FixedLine(std::string_view text) {
        return Line([&](CLineScanner& line) { return line.Literal(text) && line.End(); });
    }

    bool EmptyLine() {
        return Line([](CLineScanner& line) { return line.AtEnd() || line.Fail("expected an empty line, found " + line.Found(0)); });
    }

    const LogLine* Peek() const { return start < data.size() ? &current : nullptr; }

    // Finds the line at `start`.
    void Advance() {
        if (start >= data.size()) return;
        const char* begin = data.data() + start;
        const auto* end = static_cast<const char*>(std::memchr(begin, '\n', data.size() - start));
        current.terminated = end != nullptr;
        const std::size_t length = current.terminated ? static_cast<std::size_t>(end - begin) : data.size() - start;
        current.text = std::string_view(begin, length);
        if (current.text.ends_with('\r')) current.text.remove_suffix(1);  // CR LF, or a CR LF cut in half
        current.number = number;
        lineEnd = current.terminated ? static_cast<std::size_t>(end - data.data()) + 1 : data.size();
    }

    // Reads the next line with `read`; a line that fails, or the end of the data, ends the read.
    template <class Reader>
    bool Line(const Reader& read) {
        if (Peek() == nullptr) return RanOut();
        const LogLine line = current;
        start = lineEnd;
        ++number;
        Advance();
        CLineScanner scanner(line.text);
        const bool ok = read(scanner) && scanner.End();
        if (!line.terminated && (ok || scanner.Failure().ranOut)) return CutShort(line.number);
        if (ok) return true;
        error = ReadError{line.number, scanner.Failure().column, scanner.Failure().message};
        return false;
    }

    // The data ends inside the record: the record is cut short at the end of the log, or
    // its rest is still to come.
    bool RanOut() {
        if (!last) {
            needMore = true;
            return false;
        }
        return CutShort(number);
    }

    bool CutShort(int lineNumber) {
        error = ReadError{lineNumber, 0,
                          "record " + std::to_string(recordNumber) + " is cut short: the file ends inside its " +
                              part + " (was the station's power lost while the log was written?)",
                          true};
        return false;
    }

    CLogRecordReader& reader;
    std::string_view data;
    bool last;
    std::size_t start = 0;  // where the next line starts
    std::size_t lineEnd = 0;
    int number;             // its number
    LogLine current;        // the line at `start`, when there is one
    int recordNumber = 0;
    const char* part = "";  // where in the record reading is, for a cut-short report
    bool needMore = false;
    ReadError error;
};

void CLogRecordReader::Recycle(LogRecord& record) {
    std::vector<ShortPair> pairs = std::move(record.test1.pairs);
    if (record.test2.matrix) {
        std::vector<MatrixRow>& rows = record.test2.matrix->rows;
        for (MatrixRow& row : rows) spareRows.push_back(std::move(row.channels));
        rows.clear();
        if (rows.capacity() > spareMatrixRows.capacity()) spareMatrixRows = std::move(rows);
    }
    record = LogRecord{};
    pairs.clear();
    record.test1.pairs = std::move(pairs);
}

MatrixRow& CLogRecordReader::AddRow(MutualMatrix& matrix) {
    MatrixRow& row = matrix.rows.emplace_back();
    if (!spareRows.empty()) {
        row.channels = std::move(spareRows.back());
        row.channels.clear();
        spareRows.pop_back();
    }
    return row;
}

CLogRecordReader::Step CLogRecordReader::Next(std::string_view data, bool last, LogRecord& record) {
    if (ended) return Step::End;
    if (!last) {
        // Whole lines only: the rest of a line may change how it reads.
        std::size_t size = data.size();
        while (size > 0 && data[size - 1] != '\n') --size;
        data = data.substr(0, size);
    }
    if (data.empty()) {
        if (!last) return Step::NeedMore;
        ended = true;
        if (records == 0 && !error) error = ReadError{1, 0, "the file is empty: it holds no test log record"};
        return Step::End;
    }
    Recycle(record);
    CRecordParser parser(*this, data, last);
    switch (parser.Read(record)) {
    case CRecordParser::Result::Record:
        ++records;
        offset += parser.Position();
        line = parser.LineNumber();
        record.endOffset = offset;
        return Step::Record;
    case CRecordParser::Result::NeedMore: return Step::NeedMore;
    case CRecordParser::Result::Failed: break;
    }
    ended = true;
    error = std::move(parser.Error());
    return Step::End;
}

TestLog ReadTestLog(std::string_view text) {
    TestLog log;
    CLogRecordReader reader;
    LogRecord record;
    while (reader.Next(text.substr(reader.Offset()), true, record) == CLogRecordReader::Step::Record)
        log.records.push_back(std::move(record));
    log.error = reader.Error();
    return log;
}

}  // namespace testlog
