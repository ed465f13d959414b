// tervex-testlog report: the line report over the results database as one HTML page.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/system/CommandLine.h"
#include "tools/lineresults/Commands.h"
#include "tools/lineresults/ReportHtml.h"
#include "tools/lineresults/ReportQuery.h"
#include "tools/testlog/Commands.h"

namespace lineresults {
namespace {

using testlog::kExitFailed;
using testlog::kExitOk;
using testlog::UsageError;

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

// An option naming a day, YYYY-MM-DD, kept in `day`.
platform::BoundOption DayOption(const char* name, std::string& day) {
    return {{name, 0, true}, [&day](const std::string& value) {
                if (!IsDay(value)) return "report: \"" + value + "\" is not a day of the calendar of the form YYYY-MM-DD";
                day = value;
                return std::string();
            }};
}

}  // namespace

int RunReport(const std::vector<std::string>& args, std::string_view help) {
    std::string target = kDefaultDatabase, output;
    RunFilter filter;
    const auto set = [](std::string& kept) { return [&kept](const std::string& value) { kept = value; }; };
    const auto add = [](std::vector<std::string>& kept) {
        return [&kept](const std::string& value) { kept.push_back(value); };
    };
    const std::vector<platform::BoundOption> options = {NotEmptyOption("report", {"db", 0, true}, set(target)),
                                                        DayOption("from", filter.from),
                                                        DayOption("to", filter.to),
                                                        NotEmptyOption("report", {"station", 0, true}, add(filter.stations)),
                                                        NotEmptyOption("report", {"model", 0, true}, add(filter.models)),
                                                        NotEmptyOption("report", {"output", 'o', true}, set(output))};
    std::vector<std::string> operands;
    if (const auto code = platform::ReadCommandLine({"tervex-testlog report", help, options, UsageError}, args, operands))
        return *code;
    if (!operands.empty()) return UsageError("report takes no operand, found \"" + operands[0] + "\"");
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

}  // namespace lineresults
