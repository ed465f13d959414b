// tervex-testlog collect: station folders' test logs into the results database.
#include <cstdio>
#include <filesystem>

#include "platform/system/CommandLine.h"
#include "tools/lineresults/Collector.h"
#include "tools/testlog/Commands.h"
#include "tools/testlog/LogFiles.h"

namespace testlog {
namespace {

namespace fs = std::filesystem;
using namespace lineresults;

// The folder's own name, for a trailing slash or "." as well.
std::string FolderName(const std::string& folder) {
    std::error_code error;
    fs::path path = fs::weakly_canonical(fs::absolute(folder, error), error);
    if (!fs::is_directory(path, error)) path = path.parent_path();
    return path.filename().string();
}

}  // namespace

int RunCollect(const std::vector<std::string>& args) {
    std::string target = kDefaultDatabase, station;
    platform::ParsedArguments parsed;
    const platform::CommandLine line{"tervex-testlog collect", kUsage, {{"db", 0, true}, {"station", 0, true}}};
    if (const auto code = platform::ParseCommandLine(line, args, parsed)) return *code;
    for (const auto& [name, value] : parsed.options) {
        if (value.empty()) return UsageError("collect: --" + name + " needs a value that is not empty");
        (name == "db" ? target : station) = value;
    }
    const std::vector<std::string>& folders = parsed.operands;
    if (folders.empty()) return UsageError("collect takes at least one FOLDER");

    CResultsDatabase db;
    std::string error;
    if (!db.Open(target, CResultsDatabase::Use::Write, error)) {
        std::fprintf(stderr, "tervex-testlog: %s\n", error.c_str());
        return kExitFailed;
    }
    CCollector collector(db);
    bool failed = false;
    for (const std::string& folder : folders) {
        std::vector<std::string> paths;
        if (!CollectLogPaths({folder}, paths)) {
            failed = true;
            continue;
        }
        const std::string name = station.empty() ? FolderName(folder) : station;
        for (const std::string& path : paths) {
            if (collector.CollectFile(path, name, error)) continue;
            std::fprintf(stderr,
                         "tervex-testlog: the results database failed: %s\nnothing of the last batch was kept; the next "
                         "call reads its files again\n",
                         error.c_str());
            return kExitFailed;
        }
    }
    if (!collector.Finish(error)) {
        std::fprintf(stderr, "tervex-testlog: the results database failed: %s\nnothing of the last batch was kept\n",
                     error.c_str());
        return kExitFailed;
    }
    const CollectCounts& counts = collector.Counts();
    std::printf("collected: %lld new runs from %lld files; %lld already there; %lld cut short, held back; %lld broken files\n",
                static_cast<long long>(counts.runsAdded), static_cast<long long>(counts.filesRead),
                static_cast<long long>(counts.runsKnown), static_cast<long long>(counts.heldBack),
                static_cast<long long>(counts.brokenFiles));
    return failed || counts.brokenFiles > 0 ? kExitFailed : kExitOk;
}

}  // namespace testlog
