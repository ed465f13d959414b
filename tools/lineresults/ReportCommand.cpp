// tervex-testlog report: the line report over the results database as one HTML page.
#include <cstdio>
#include <fstream>
#include <filesystem>

#include "tools/lineresults/CommandOptions.h"
#include "tools/lineresults/ReportHtml.h"
#include "tools/lineresults/ReportQuery.h"
#include "tools/testlog/Commands.h"

namespace testlog {
namespace {

using namespace lineresults;

bool IsDay(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
    const int month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Written beside the target and renamed over it, so a failed write leaves no half page.
bool WritePage(const std::string& path, const std::string& html) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << html;
        out.close();
        if (!out) {
            std::filesystem::remove(temporary);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

}  // namespace

int RunReport(const std::vector<std::string>& args) {
    std::string target = kDefaultDatabase, output;
    RunFilter filter;
    static const option kOptions[] = {{"db", required_argument, nullptr, 'd'},    {"from", required_argument, nullptr, 'f'},
                                      {"to", required_argument, nullptr, 't'},    {"station", required_argument, nullptr, 's'},
                                      {"model", required_argument, nullptr, 'm'}, {"output", required_argument, nullptr, 'o'},
                                      {nullptr, 0, nullptr, 0}};
    std::vector<std::string> operands;
    const std::string problem = ParseOptions("report", args, "o:", kOptions, [&](int code, const char* value) -> std::string {
        switch (code) {
        case 'd': target = value; return target.empty() ? "--db needs a value that is not empty" : "";
        case 'o': output = value; return output.empty() ? "-o needs a file name" : "";
        case 's': filter.station = value; return "";
        case 'm': filter.model = value; return "";
        case 'f':
        case 't':
            (code == 'f' ? filter.from : filter.to) = value;
            return IsDay(value) ? "" : "\"" + std::string(value) + "\" is not a day of the form YYYY-MM-DD";
        }
        return "unknown option";
    }, operands);
    if (!problem.empty()) return UsageError("report: " + problem);
    if (!operands.empty()) return UsageError("report takes no operand, found \"" + operands[0] + "\"");
    if (output.empty()) return UsageError("report needs -o REPORT.html");
    if (!filter.from.empty() && !filter.to.empty() && filter.from > filter.to)
        return UsageError("report: --from " + filter.from + " lies after --to " + filter.to);

    CResultsDatabase db;
    std::string error;
    ReportData data;
    if (!db.Open(target, CResultsDatabase::Use::Read, error) || !ReadReportData(db, filter, data, error)) {
        std::fprintf(stderr, "tervex-testlog: %s\n", error.c_str());
        return kExitFailed;
    }
    data.source = target;
    if (!WritePage(output, RenderReport(data))) {
        std::fprintf(stderr, "tervex-testlog: %s: cannot write the report\n", output.c_str());
        return kExitFailed;
    }
    std::printf("report: %lld runs, %lld PASS, written to %s\n", static_cast<long long>(data.runs),
                static_cast<long long>(data.passed), output.c_str());
    return kExitOk;
}

void PrintLineResultsUsage(std::FILE* stream) {
    std::fputs(R"(
Line results (many stations in one database):
       tervex-testlog collect [--db FILE|URL] [--station NAME] FOLDER...
       tervex-testlog report [--db FILE|URL] [--from DAY] [--to DAY] [--station NAME]
                             [--model NAME] -o REPORT.html

collect  Reads the test logs of each station FOLDER into the results database: a SQLite
         file (default tervex-results.sqlite in the current folder) or a PostgreSQL
         server named by postgresql://[user[:password]@][host][:port]/database
         [?host=/socket/folder]. A station is named by its folder, or by --station.
         Calling it again reads only what was appended since; a record already in the
         database (the same file name and text, e.g. a copied log) is not added again;
         a record cut short is held back until it is complete. A broken file is
         reported with its file and line and the others are read on. Exit code 1 for a
         broken file or a database that cannot be opened, is locked or fails; nothing
         of an unfinished batch is kept and the next call takes up from there.

report   Writes one self-contained HTML page: the yield by day, station and model, the
         failure causes as a Pareto chart, heat maps of the mutual grid per layout
         (failure rate, mean and spread of each cell) and the IC stray over time, for
         the runs of the days --from to --to (YYYY-MM-DD), a station and a model.
         -o, --output REPORT.html   page to write (required)
)",
               stream);
}

}  // namespace testlog
