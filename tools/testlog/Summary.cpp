// tervex-testlog summary: verdicts, yield, the failing records and the most frequent
// failures over many logs.
#include <cstdio>

#include "tools/testlog/Commands.h"
#include "tools/testlog/LogFiles.h"
#include "tools/testlog/RunTally.h"

namespace testlog {

int RunSummary(const std::vector<std::string>& args) {
    if (args.empty()) return UsageError("summary takes at least one FILE or DIR");
    std::vector<std::string> paths;
    if (!CollectLogPaths(args, paths)) return kExitFailed;
    CRunTally tally;
    bool failed = false;
    for (const std::string& path : paths) {
        LogFile file;
        if (!LoadLogFile(path, file)) {
            failed = true;
            continue;
        }
        tally.AddFile(path);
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
