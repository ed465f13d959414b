// tervex-testlog summary: verdicts, yield, the failing records and the failure causes over
// many logs.
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/system/CommandLine.h"
#include "tools/testlog/Commands.h"
#include "tools/testlog/JobsOption.h"
#include "tools/testlog/LogFiles.h"
#include "tools/testlog/OrderedPool.h"
#include "tools/testlog/RunTally.h"

namespace testlog {
namespace {

// What one file adds to the summary: read on a thread of the pool, taken in file order.
struct FileSummary {
    const std::string* path = nullptr;
    CRunTally tally;
    std::optional<ReadError> error;
    std::string problem;  // why the file cannot be read; empty when it was read
};

FileSummary SummariseFile(CLogFileReader& reader, const std::string& path, const std::string& station) {
    FileSummary file;
    file.path = &path;
    file.tally.AddFile(path, station);
    int number = 0;
    const auto take = [&](const LogRecord& record, bool repeat) {
        ++number;
        if (repeat)
            file.tally.AddRepeat();
        else
            file.tally.Add(record, number);
    };
    if (reader.Read(path, take, file.error, file.problem) && file.error && file.error->cutShort)
        file.tally.AddCutShort();
    return file;
}

}  // namespace

int RunSummary(const std::vector<std::string>& args, std::string_view help) {
    unsigned jobs = DefaultJobs();
    const std::vector<platform::BoundOption> options = {JobsOption("summary", jobs)};
    std::vector<std::string> files;
    if (const auto code = platform::ReadCommandLine({"tervex-testlog summary", help, options, UsageError}, args, files))
        return *code;
    if (files.empty()) return UsageError("summary takes at least one FILE or DIR");
    std::vector<std::string> paths;
    if (!CollectLogPaths(files, paths)) return kExitFailed;
    // Each file's station, named on this thread: a folder's name file is read once.
    std::vector<std::string> stationOf;
    std::map<std::string, std::string> stations;  // by folder
    for (const std::string& path : paths) {
        const std::string parent = std::filesystem::path(path).parent_path().string();
        const std::string folder = parent.empty() ? std::string(".") : parent;
        auto station = stations.find(folder);
        if (station == stations.end()) station = stations.emplace(folder, StationOfFolder(folder)).first;
        stationOf.push_back(station->second);
    }
    CRunTally tally;
    bool failed = false;
    RunInOrder<CLogFileReader>(
        paths.size(), jobs,
        [&](CLogFileReader& reader, std::size_t i) { return SummariseFile(reader, paths[i], stationOf[i]); },
        [&](FileSummary& file) {
            if (!file.problem.empty()) {
                std::fprintf(stderr, "tervex-testlog: %s: %s\n", file.path->c_str(), file.problem.c_str());
                failed = true;
                return;
            }
            failed = ReportMalformed(*file.path, file.error) || failed;
            tally.Merge(std::move(file.tally));
        });
    tally.Print(stdout);
    return failed ? kExitFailed : kExitOk;
}

}  // namespace testlog
