// tervex-testlog report: the line report over the results database as one HTML page.
#include <cstdio>
#include <fstream>
#include <filesystem>

#include "platform/system/CommandLine.h"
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
    platform::ParsedArguments parsed;
    const platform::CommandLine line{"tervex-testlog report",
                                     kUsage,
                                     {{"db", 0, true},
                                      {"from", 0, true},
                                      {"to", 0, true},
                                      {"station", 0, true},
                                      {"model", 0, true},
                                      {"output", 'o', true}}};
    if (const auto code = platform::ParseCommandLine(line, args, parsed)) return *code;
    for (const auto& [name, value] : parsed.options) {
        if (name == "db" || name == "output") {
            if (value.empty()) return UsageError("report: --" + name + " needs a value that is not empty");
            (name == "db" ? target : output) = value;
        } else if (name == "station" || name == "model") {
            (name == "station" ? filter.station : filter.model) = value;
        } else {
            if (!IsDay(value)) return UsageError("report: \"" + value + "\" is not a day of the form YYYY-MM-DD");
            (name == "from" ? filter.from : filter.to) = value;
        }
    }
    if (!parsed.operands.empty()) return UsageError("report takes no operand, found \"" + parsed.operands[0] + "\"");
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

}  // namespace testlog
