// tervex-testlog runs: every failed run the report counts, newest first, with its file and
// record, as text or CSV, so a count of the page leads to the records behind it.
#include <cstdio>

#include "platform/system/CommandLine.h"
#include "tools/lineresults/Commands.h"
#include "tools/lineresults/FilterOptions.h"
#include "tools/lineresults/RecordText.h"
#include "tools/lineresults/RunList.h"
#include "tools/testlog/Commands.h"

namespace lineresults {
namespace {

using testlog::Cause;
using testlog::CauseFromName;
using testlog::CauseName;
using testlog::kCauseCount;
using testlog::kExitFailed;
using testlog::kExitOk;
using testlog::UsageError;

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text) {
    // Text with none of the four special characters goes out as it is; otherwise every quote is
    // doubled inside enclosing quotes.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A run without a record number prints as "?" in the text listing.
std::string RecordText(const ListedRun& run) { return run.record ? std::to_string(*run.record) : "?"; }

}  // namespace

int RunRuns(const std::vector<std::string>& args, std::string_view help) {
    std::string target = kDefaultDatabase;
    RunFilter filter;
    RunSelection selection;
    bool csv = false, withText = false;
    std::vector<platform::BoundOption> options = FilterOptions("runs", filter);
    options.push_back(NotEmptyOption("runs", {"db", 0, true}, [&](const std::string& value) { target = value; }));
    options.push_back({{"cause", 0, true}, [&](const std::string& value) {
                           // An unknown name is rejected with a message that lists every cause by
                           // its index order, each quoted and separated by commas.
                           selection.cause = CauseFromName(value);
                           if (selection.cause) return std::string();
                           std::string names;
                           for (int c = 0; c < kCauseCount; ++c)
                               names += std::string(c == 0 ? "" : ", ") + "\"" + CauseName(static_cast<Cause>(c)) + "\"";
                           return "runs: \"" + value + "\" is not a cause; the causes: " + names;
                       }});
    options.push_back({{"detail", 0, true}, [&](const std::string& value) {
                           selection.detail = value;
                           return std::string();
                       }});
    options.push_back({{"csv", 0, false}, [&](const std::string&) {
                           csv = true;
                           return std::string();
                       }});
    options.push_back({{"text", 0, false}, [&](const std::string&) {
                           withText = true;
                           return std::string();
                       }});
    std::vector<std::string> operands;
    // ReadCommandLine gives back an exit code only when the run should end here, for help or a bad
    // option; otherwise parsing fell through with the operands filled.
    if (const auto code = platform::ReadCommandLine({"tervex-testlog runs", help, options, UsageError}, args, operands))
        return *code;
    if (!operands.empty()) return UsageError("runs takes no operand, found \"" + operands[0] + "\"");
    // These checks come before the database opens, so a bad command line never touches the file.
    if (const std::string problem = FilterOrderError("runs", filter); !problem.empty()) return UsageError(problem);
    if (csv && withText) return UsageError("runs: --text and --csv do not go together");

    CResultsDatabase db;
    std::string error, unknown;
    if (!db.Open(target, CResultsDatabase::Use::Read, error) ||
        !UnknownNames("runs", db, filter, ShownTarget(target), unknown, error)) {
        std::fprintf(stderr, "tervex-testlog: %s\n", error.c_str());
        return kExitFailed;
    }
    if (!unknown.empty()) return UsageError(unknown);
    // The texts through a connection of their own: a server's connection reads one result at a time.
    CResultsDatabase texts;
    // The second connection is opened only with --text. Otherwise it stays unused and costs
    // nothing.
    if (withText && !texts.Open(target, CResultsDatabase::Use::Read, error)) {
        std::fprintf(stderr, "tervex-testlog: %s\n", error.c_str());
        return kExitFailed;
    }
    // CSV gets a header row and no closing count. Text output has no header but ends with the
    // count of listed runs.
    if (csv) std::printf("time,station,file,record,line,main cause,causes\n");
    int64_t listed = 0;
    std::string text, textError;  // the record text of each run, with --text
    bool read = ReadFailedRuns(db, filter, [&](ListedRun&& run) {
        // The cause and detail selection is applied after reading. As a result, `listed` counts
        // only the runs that were printed, not every failed run read.
        if (!selection.Takes(run)) return;
        ++listed;
        const std::string main = run.mainCause ? CauseName(*run.mainCause) : "";
        // In CSV a missing record becomes an empty field, while the text form prints "?" through
        // RecordText. Text fields are quoted by CsvField: for example, a"b,c becomes "a""b,c".
        if (csv)
            std::printf("%s,%s,%s,%s,%lld,%s,%s\n", CsvField(run.time).c_str(), CsvField(run.station).c_str(),
                        CsvField(run.file).c_str(), run.record ? std::to_string(*run.record).c_str() : "",
                        static_cast<long long>(run.line), CsvField(main).c_str(), CsvField(FindingsText(run)).c_str());
        else
            std::printf("%s  %s  %s record %s (line %lld)  %s\n", run.time.c_str(), run.station.c_str(),
                        run.file.c_str(), RecordText(run).c_str(), static_cast<long long>(run.line),
                        FindingsText(run).c_str());
        // After the first text that could not be read, no more texts are fetched, but runs keep
        // being listed. The error is reported only once the listing ends.
        if (!withText || !textError.empty()) return;
        if (!ReadRunText(texts, run.id, text, textError)) return;
        std::fwrite(text.data(), 1, text.size(), stdout);
    }, error);
    // A listing that succeeded still fails the command if a record text could not be read.
    if (read && !textError.empty()) {
        error = textError;
        read = false;
    }
    if (!read) {
        std::fprintf(stderr, "tervex-testlog: %s\n", error.c_str());
        return kExitFailed;
    }
    if (!csv) std::printf("%lld failed runs\n", static_cast<long long>(listed));
    return kExitOk;
}

}  // namespace lineresults
