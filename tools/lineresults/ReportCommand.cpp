// tervex-testlog report: the line report over the results database as one HTML page.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/system/CommandLine.h"
#include "tools/lineresults/ReportHtml.h"
#include "tools/lineresults/ReportQuery.h"
#include "tools/testlog/Commands.h"

namespace testlog {
namespace {

using namespace lineresults;

// A day of the calendar written YYYY-MM-DD: 2024-02-29 is one, 2026-02-30 is not.
bool IsDay(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
    const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day <= kDays[month - 1] + (month == 2 && leap);
}

// Empty when every name of `wanted` is one of `known`; else the usage error naming them.
std::string UnknownName(const char* what, const std::vector<std::string>& wanted, const std::vector<std::string>& known,
                        const std::string& source) {
    for (const std::string& name : wanted) {
        if (std::find(known.begin(), known.end(), name) != known.end()) continue;
        std::string list;
        for (const std::string& other : known) list += (list.empty() ? "" : ", ") + other;
        return "report: no run of " + std::string(what) + " \"" + name + "\" in " + source + "; its " + what + "s: " +
               (list.empty() ? "none" : list);
    }
    return {};
}

// Written beside the target and renamed over it, so a failed write leaves no half page;
// false with the reason.
bool WritePage(const std::string& path, const std::string& html, std::string& reason) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        reason = "is a folder";
        return false;
    }
    const std::string temporary = path + ".part";
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        reason = std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    int writeError = 0;
    while (written < html.size() && writeError == 0) {
        const ssize_t n = write(file, html.data() + written, html.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        else if (n == 0) writeError = EIO;
        else if (errno != EINTR) writeError = errno;
    }
    const bool closed = close(file) == 0;
    if (writeError != 0 || !closed) {
        reason = std::strerror(writeError != 0 ? writeError : errno);
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
    reason = error.message();
    std::filesystem::remove(temporary, error);
    return false;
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
            if (value.empty()) return UsageError("report: --" + name + " needs a value that is not empty");
            (name == "station" ? filter.stations : filter.models).push_back(value);
        } else {
            if (!IsDay(value))
                return UsageError("report: \"" + value + "\" is not a day of the calendar of the form YYYY-MM-DD");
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
    std::vector<std::string> stations, models;
    if (!db.Open(target, CResultsDatabase::Use::Read, error) || !ReadNames(db, "station", stations, error) ||
        !ReadNames(db, "model", models, error)) {
        std::fprintf(stderr, "tervex-testlog: %s\n", error.c_str());
        return kExitFailed;
    }
    data.source = ShownTarget(target);
    for (const std::string& unknown : {UnknownName("station", filter.stations, stations, data.source),
                                       UnknownName("model", filter.models, models, data.source)})
        if (!unknown.empty()) return UsageError(unknown);
    if (!ReadReportData(db, filter, data, error)) {
        std::fprintf(stderr, "tervex-testlog: %s\n", error.c_str());
        return kExitFailed;
    }
    std::string reason;
    if (!WritePage(output, RenderReport(data), reason)) {
        std::fprintf(stderr, "tervex-testlog: %s: cannot write the report: %s\n", output.c_str(), reason.c_str());
        return kExitFailed;
    }
    std::printf("report: %lld runs, %lld PASS, written to %s\n", static_cast<long long>(data.runs),
                static_cast<long long>(data.passed), output.c_str());
    return kExitOk;
}

}  // namespace testlog
