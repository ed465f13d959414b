// tervex-testlog collect: station folders' test logs into the results database.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

#include "platform/system/CommandLine.h"
#include "tools/lineresults/Collector.h"
#include "tools/lineresults/Commands.h"
#include "tools/testlog/Commands.h"
#include "tools/testlog/JobsOption.h"
#include "tools/testlog/LogFiles.h"

namespace lineresults {
namespace {

using testlog::kExitFailed;
using testlog::kExitOk;
using testlog::UsageError;

// The longest --wait: a day.
constexpr int kLongestWait = 86400;

// A folder and the station its runs are recorded under.
struct StationFolder {
    std::string folder;
    std::string station;
    bool named = false;  // by --station
};

// The station of each folder: the --station given for it (one for all, or one each in
// order), else its station-name file, else its own name. Empty, or the usage error.
std::string NameStations(const std::vector<std::string>& folders, const std::vector<std::string>& stations,
                         std::vector<StationFolder>& named) {
    // Either one --station covers every folder or there is one per folder; 2 stations for 3
    // folders is refused.
    if (stations.size() > 1 && stations.size() != folders.size())
        return "collect: give one --station for every FOLDER or one for each FOLDER in order, not " +
               std::to_string(stations.size()) + " for " + std::to_string(folders.size());
    std::map<std::string, std::string> seen;  // folder -> given as
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::error_code error;
        // The error_code overloads report problems instead of throwing, and those problems are
        // ignored here; canonical paths let "a", "./a" and "a/" compare equal.
        const std::string canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(folders[i], error), error);
        // A folder given twice is collected once, under its first spelling.
        if (!seen.emplace(canonical, folders[i]).second) continue;  // the same folder again
        if (stations.empty()) named.push_back({folders[i], testlog::StationOfFolder(folders[i]), false});
        else named.push_back({folders[i], stations[stations.size() == 1 ? 0 : i], true});
    }
    // Folders may share a station only when --station named both; a shared name from station files
    // or folder names is refused.
    for (std::size_t i = 0; i < named.size(); ++i)
        for (std::size_t j = i + 1; j < named.size(); ++j)
            if (named[i].station == named[j].station && !(named[i].named && named[j].named))
                return "collect: " + named[i].folder + " and " + named[j].folder + " would both be station \"" +
                       named[i].station + "\"; name them apart with a --station for each FOLDER, in order, or keep "
                       "each station's name in its folder's " + testlog::kStationNameFile + " file (tervex-station init --name NAME)";
    return {};
}

// What this collect found, kept for the report's headline in a transaction of its own.
bool RecordCollect(CResultsDatabase& db, const CollectCounts& counts, std::string& error) {
    // The finish time is local time, in the same text form as run times.
    const std::time_t now = std::time(nullptr);
    char finished[32];
    std::strftime(finished, sizeof finished, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    QSqlQuery insert;
    // The runs were already committed by Finish, so this transaction holds only the collect's
    // record, and a failure takes back only that record.
    if (!db.Begin(error)) return false;
    if (db.Prepare(insert, sql::kInsertCollect, error) &&
        db.Run(insert, {QString(finished), qlonglong(counts.filesRead), qlonglong(counts.runsAdded),
                        qlonglong(counts.runsKnown), qlonglong(counts.heldBack), qlonglong(counts.brokenFiles)},
               error) &&
        db.Commit(error))
        return true;
    // This also covers a Prepare or Run that failed after Begin.
    db.Rollback();
    return false;
}

}  // namespace

int RunCollect(const std::vector<std::string>& args, std::string_view help) {
    std::string target = kDefaultDatabase;
    std::vector<std::string> stations;
    int wait = kDefaultWaitSeconds;
    unsigned jobs = testlog::DefaultJobs();
    const std::vector<platform::BoundOption> options = {
        testlog::JobsOption("collect", jobs),
        NotEmptyOption("collect", {"db", 0, true}, [&](const std::string& value) { target = value; }),
        NotEmptyOption("collect", {"station", 0, true}, [&](const std::string& value) { stations.push_back(value); }),
        {{"wait", 0, true}, [&](const std::string& value) {
             if (value.empty()) return EmptyValue("collect", "wait");
             // The value must be at most five digits, which keeps stoi from overflowing; "-1" and
             // "1.5" fail here, and "90000" passes here but fails the limit check.
             const bool digits = value.size() <= 5 && std::all_of(value.begin(), value.end(), [](unsigned char c) {
                                     return std::isdigit(c) != 0;
                                 });
             if (!digits || std::stoi(value) > kLongestWait)
                 return "collect: --wait needs whole seconds from 0 to " + std::to_string(kLongestWait) + ", not \"" +
                        value + "\"";
             wait = std::stoi(value);
             return std::string();
         }}};
    std::vector<std::string> folders;
    // A returned code means the command line ended the command, for example with help or a usage
    // error.
    if (const auto code = platform::ReadCommandLine({"tervex-testlog collect", help, options, UsageError}, args, folders))
        return *code;
    if (folders.empty()) return UsageError("collect takes at least one FOLDER");
    std::vector<StationFolder> named;
    if (const std::string problem = NameStations(folders, stations, named); !problem.empty()) return UsageError(problem);

    CResultsDatabase db;
    CCollector collector(db);
    // Empties the collector's diagnostics onto stderr, in the order they were found.
    const auto printDiagnostics = [&collector] {
        for (const std::string& line : collector.TakeDiagnostics()) std::fprintf(stderr, "%s\n", line.c_str());
    };
    // What the files showed comes before a wait that follows it.
    db.SetWait(wait, [&](const std::string& note) {
        printDiagnostics();
        std::fprintf(stderr, "tervex-testlog: %s\n", note.c_str());
    });
    std::string error;
    if (!db.Open(target, CResultsDatabase::Use::Write, error)) {
        std::fprintf(stderr, "tervex-testlog: %s\n", error.c_str());
        return kExitFailed;
    }
    bool failed = false;
    // Stations are collected in the order given. A folder whose logs cannot be listed marks the
    // exit as failed, but the other folders are still collected.
    for (const StationFolder& station : named) {
        std::vector<std::string> paths;
        if (!testlog::CollectLogPaths({station.folder}, paths)) {
            failed = true;
            continue;
        }
        // A false return means the database failed. The collector has already taken back its open
        // batch, so the command stops at once.
        if (collector.CollectFiles(paths, station.station, jobs, printDiagnostics, error)) continue;
        std::fprintf(stderr,
                     "tervex-testlog: the results database failed: %s\nnothing of the last batch was kept; the next "
                     "call reads its files again\n",
                     error.c_str());
        return kExitFailed;
    }
    // CollectFiles can leave a batch open; Finish writes and commits it.
    if (!collector.Finish(error)) {
        std::fprintf(stderr, "tervex-testlog: the results database failed: %s\nnothing of the last batch was kept\n",
                     error.c_str());
        return kExitFailed;
    }
    const CollectCounts& counts = collector.Counts();
    if (!RecordCollect(db, counts, error)) {
        std::fprintf(stderr, "tervex-testlog: the results database failed: %s\nthe runs were kept; this collect's record "
                             "was not\n", error.c_str());
        return kExitFailed;
    }
    std::printf("collected: %lld new runs from %lld files; %lld already there; %lld cut short, held back; %lld broken files\n",
                static_cast<long long>(counts.runsAdded), static_cast<long long>(counts.filesRead),
                static_cast<long long>(counts.runsKnown), static_cast<long long>(counts.heldBack),
                static_cast<long long>(counts.brokenFiles));
    // The exit is failed if any folder could not be listed or any file was broken, even though the
    // runs that were read were kept.
    return failed || counts.brokenFiles > 0 ? kExitFailed : kExitOk;
}

}  // namespace lineresults
