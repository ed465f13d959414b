// tervex-testlog report: the line report over the results database as one HTML page.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/system/CommandLine.h"
#include "tools/lineresults/Commands.h"
#include "tools/lineresults/FilterOptions.h"
#include "tools/lineresults/ReportHtml.h"
#include "tools/lineresults/ReportQuery.h"
#include "tools/testlog/Commands.h"

namespace lineresults {
namespace {

using testlog::kExitFailed;
using testlog::kExitOk;
using testlog::UsageError;

// Written beside the target and renamed over it, so a failed write leaves no half page;
// false with the reason.
bool WritePage(const std::string& path, const std::string& html, std::string& reason) {
    // A folder at the target is refused before anything is written. The error_code overload keeps
    // is_directory from throwing, and a target that does not exist yet reads as not a folder.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        reason = "is a folder";
        return false;
    }
    // The ".part" file lies in the target's own folder, so the rename below stays on one file
    // system and replaces the target in one step.
    const std::string temporary = path + ".part";
    // O_TRUNC empties a ".part" left over from an earlier failed run, so its old tail cannot
    // survive into the new page.
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        reason = std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    int writeError = 0;
    // write may take only part of the buffer. For example, a 10,000-byte page might go out as
    // 8,192 and then 1,808 bytes over two calls. EINTR is retried, and a write of zero bytes
    // counts as EIO so the loop cannot spin.
    while (written < html.size() && writeError == 0) {
        const ssize_t n = write(file, html.data() + written, html.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        else if (n == 0) writeError = EIO;
        else if (errno != EINTR) writeError = errno;
    }
    // close is checked too, because some write errors show only then. Its errno is reported only
    // when no write error came first.
    const bool closed = close(file) == 0;
    if (writeError != 0 || !closed) {
        reason = std::strerror(writeError != 0 ? writeError : errno);
        std::filesystem::remove(temporary, error);
        return false;
    }
    // On failure the reason is taken from rename's error before remove reuses the same error_code.
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
    reason = error.message();
    std::filesystem::remove(temporary, error);
    return false;
}

}  // namespace

int RunReport(const std::vector<std::string>& args, std::string_view help) {
    std::string target = kDefaultDatabase, output;
    RunFilter filter;
    // set returns a setter bound to one string, so each option stores its value in its own
    // variable.
    const auto set = [](std::string& kept) { return [&kept](const std::string& value) { kept = value; }; };
    std::vector<platform::BoundOption> options = FilterOptions("report", filter);
    options.push_back(NotEmptyOption("report", {"db", 0, true}, set(target)));
    options.push_back(NotEmptyOption("report", {"output", 'o', true}, set(output)));
    int tolerance = testlog::kDefaultChannelTolerance;
    // The handler returns an empty string on success and the message to show otherwise.
    options.push_back({{"tolerance", 0, true}, [&tolerance](const std::string& value) {
                           // The tolerance is the high byte of a parameter word.
                           return testlog::ReadNumber(value, 1, 255, tolerance)
                                      ? std::string()
                                      : "report: --tolerance takes a channel tolerance from 1 to 255, not \"" + value + "\"";
                       }});
    std::vector<std::string> operands;
    // A returned code ends the command at once; otherwise operands holds the words that are not
    // options.
    if (const auto code = platform::ReadCommandLine({"tervex-testlog report", help, options, UsageError}, args, operands))
        return *code;
    if (!operands.empty()) return UsageError("report takes no operand, found \"" + operands[0] + "\"");
    if (output.empty()) return UsageError("report needs -o REPORT.html");
    if (const std::string problem = FilterOrderError("report", filter); !problem.empty()) return UsageError(problem);

    CResultsDatabase db;
    std::string error;
    ReportData data;
    data.tolerance = tolerance;
    std::string unknown;
    data.source = ShownTarget(target);
    // The stamp is local time to the minute, 16 characters plus the terminator, well within 32.
    const std::time_t now = std::time(nullptr);
    char made[32];
    std::strftime(made, sizeof made, "%Y-%m-%d %H:%M", std::localtime(&now));
    data.made = made;
    // Unknown names can only be found once the database is open. A failure there ends the run, but
    // names it does not know are reported as a usage error below.
    if (!db.Open(target, CResultsDatabase::Use::Read, error) ||
        !UnknownNames("report", db, filter, data.source, unknown, error)) {
        std::fprintf(stderr, "tervex-testlog: %s\n", error.c_str());
        return kExitFailed;
    }
    if (!unknown.empty()) return UsageError(unknown);
    if (!ReadReportData(db, filter, data, error)) {
        std::fprintf(stderr, "tervex-testlog: %s\n", error.c_str());
        return kExitFailed;
    }
    std::string reason;
    // The whole page is rendered in memory before anything touches the disk.
    if (!WritePage(output, RenderReport(data), reason)) {
        std::fprintf(stderr, "tervex-testlog: %s: cannot write the report: %s\n", output.c_str(), reason.c_str());
        return kExitFailed;
    }
    std::printf("report: %lld runs, %lld PASS, written to %s\n", static_cast<long long>(data.runs),
                static_cast<long long>(data.passed), output.c_str());
    return kExitOk;
}

}  // namespace lineresults
