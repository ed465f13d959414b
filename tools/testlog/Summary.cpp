// tervex-testlog summary: verdicts, yield, the failing records and the failure causes over
// many logs.
#include <cstdio>
#include <filesystem>
#include <map>

#include "tools/testlog/Commands.h"
#include "tools/testlog/LogFiles.h"
#include "tools/testlog/RunTally.h"

namespace testlog {

int RunSummary(const std::vector<std::string>& args, std::string_view help) {
    std::vector<std::string> files;
    if (const auto code = platform::ReadCommandLine({"tervex-testlog summary", help, {}}, args, files)) return *code;
    if (files.empty()) return UsageError("summary takes at least one FILE or DIR");
    std::vector<std::string> paths;
    if (!CollectLogPaths(files, paths)) return kExitFailed;
    CRunTally tally;
    std::map<std::string, std::string> stations;  // by folder
    bool failed = false;
    for (const std::string& path : paths) {
        LogFile file;
        if (!LoadLogFile(path, file)) {
            failed = true;
            continue;
        }
        const std::string parent = std::filesystem::path(path).parent_path().string();
        const std::string folder = parent.empty() ? std::string(".") : parent;
        auto station = stations.find(folder);
        if (station == stations.end()) station = stations.emplace(folder, StationOfFolder(folder)).first;
        tally.AddFile(path, station->second);
        const auto& records = file.log.records;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (IsRepeat(records, i))
                tally.AddRepeat();
            else
                tally.Add(records[i], static_cast<int>(i) + 1);
        }
        if (file.log.error && file.log.error->cutShort) tally.AddCutShort();
        failed = ReportMalformed(file) || failed;
    }
    tally.Print(stdout);
    return failed ? kExitFailed : kExitOk;
}

}  // namespace testlog
