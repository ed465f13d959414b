#include "tools/testlog/LogReader.h"

#include <functional>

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

std::vector<LogLine> SplitLines(std::string_view data) {
    std::vector<LogLine> lines;
    int number = 0;
    while (!data.empty()) {
        const std::size_t end = data.find('\n');
        LogLine line{data.substr(0, end), ++number, end != std::string_view::npos};
        if (line.text.ends_with('\r')) line.text.remove_suffix(1);  // CR LF, or a CR LF cut in half
        lines.push_back(line);
        data = line.terminated ? data.substr(end + 1) : std::string_view{};
    }
    return lines;
}

// A record is the identity, the Test1 section and the Test2 section, in this order:
//   Controller Model, M / Controller Version, V / (empty)
//   Test1 Log,Pass|Fail + "Short, ..." lines or one "Not analysed: " line + (empty)
//   or   Test1 Log,-- + (empty) + (empty)
//   Test2 Log,-- + (empty)   or   Test2 Log,Pass|Fail + the matrix section, which the
//   tool leaves out when a retry was cut off before its analysis.
// The matrix section: (empty) / ------ / rows and the header line, or one "Not analysed: "
// line / (empty) / ------ / (empty).
class CLogParser {
public:
    explicit CLogParser(std::string_view data) : data(data), lines(SplitLines(data)) {}

    TestLog Read() {
        TestLog log;
        while (next < lines.size()) {
            LogRecord record;
            if (!ReadRecord(record)) break;
            log.records.push_back(std::move(record));
        }
        if (!error && log.records.empty()) error = ReadError{1, 0, "the file is empty: it holds no test log record"};
        log.error = std::move(error);
        return log;
    }

private:
    using LineReader = std::function<bool(CLineScanner&)>;

    bool ReadRecord(LogRecord& record) {
        ++recordNumber;
        record.firstLine = lines[next].number;
        part = "identity lines";
        if (!TextLine("Controller Model, ", record.model) || !TextLine("Controller Version, ", record.version) ||
            !EmptyLine())
            return false;
        part = "Test1 section";
        if (!ReadTest1(record.test1)) return false;
        part = "Test2 section";
        if (!ReadTest2(record.test2)) return false;
        record.endOffset = next < lines.size() ? static_cast<std::size_t>(lines[next].text.data() - data.data()) : data.size();
        return true;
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
        return CutShort();
    }

    bool ReadTest2(Test2Section& section) {
        if (!Line([&](CLineScanner& line) { return ReadVerdict(line, "Test2 Log,", section.verdict); })) return false;
        if (section.verdict == Verdict::NotReached) return EmptyLine();
        // Without the opening empty line the record ends here and the next one starts.
        const LogLine* opening = Peek();
        if (opening == nullptr || !opening->text.empty()) return true;
        if (!EmptyLine() || !FixedLine("------")) return false;
        part = "Test2 matrix";
        if (!ReadMatrixBody(section)) return false;
        return EmptyLine() && FixedLine("------") && EmptyLine();
    }

    bool ReadMatrixBody(Test2Section& section) {
        const LogLine* first = Peek();
        if (first == nullptr) return CutShort();
        if (first->text.starts_with(kNotAnalysed)) return NotAnalysedLine(section.notAnalysed);
        MutualMatrix& matrix = section.matrix.emplace();
        while (const LogLine* line = Peek()) {
            const bool header = line->text.starts_with(',');
            if (!Line([&](CLineScanner& scanner) {
                    return header ? ReadMatrixHeader(scanner, matrix) : ReadMatrixRow(scanner, matrix);
                }))
                return false;
            if (header) return true;
        }
        return CutShort();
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

    const LogLine* Peek() const { return next < lines.size() ? &lines[next] : nullptr; }

    // Reads the next line with `read`; a line that fails, or the end of the data, ends the read.
    bool Line(const LineReader& read) {
        const LogLine* line = Peek();
        if (line == nullptr) return CutShort();
        ++next;
        CLineScanner scanner(line->text);
        const bool ok = read(scanner) && scanner.End();
        if (!line->terminated && (ok || scanner.Failure().ranOut)) return CutShort(line->number);
        if (ok) return true;
        error = ReadError{line->number, scanner.Failure().column, scanner.Failure().message};
        return false;
    }

    // The data ends inside the record: at `lineNumber`, or after the last line.
    bool CutShort(int lineNumber = 0) {
        if (lineNumber == 0) lineNumber = lines.empty() ? 1 : lines.back().number + 1;
        error = ReadError{lineNumber, 0,
                          "record " + std::to_string(recordNumber) + " is cut short: the file ends inside its " +
                              part + " (was the station's power lost while the log was written?)",
                          true};
        return false;
    }

    std::string_view data;
    std::vector<LogLine> lines;
    std::size_t next = 0;
    int recordNumber = 0;
    const char* part = "";  // where in the record reading is, for a cut-short report
    std::optional<ReadError> error;
};

}  // namespace

TestLog ReadTestLog(std::string_view text) { return CLogParser(text).Read(); }

}  // namespace testlog
