// tervex-testlog: shows, draws and sums up the CSV test logs of TervexHWCalibration.
#include <string>
#include <vector>

#include "tools/testlog/Commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        testlog::PrintUsage(stdout);
        return testlog::kExitOk;
    }
    if (args.empty()) return testlog::UsageError("a command is needed");
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "show") return testlog::RunShow(rest);
    if (args[0] == "heatmap") return testlog::RunHeatmap(rest);
    if (args[0] == "summary") return testlog::RunSummary(rest);
    if (args[0] == "collect") return testlog::RunCollect(rest);
    if (args[0] == "report") return testlog::RunReport(rest);
    return testlog::UsageError("unknown command \"" + args[0] + "\"");
}
