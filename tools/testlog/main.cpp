// tervex-testlog: shows, draws and sums up the CSV test logs of TervexHWCalibration.
#include <string>
#include <vector>

#include "platform/system/CommandLine.h"
#include "tools/testlog/Commands.h"

namespace {

// The words of a command without options of its own, or the exit code of a usage error,
// --help or --version.
std::optional<int> Operands(const std::string& command, const std::vector<std::string>& args,
                            std::vector<std::string>& operands) {
    platform::ParsedArguments parsed;
    const std::string program = "tervex-testlog " + command;
    if (const auto code = platform::ParseCommandLine({program, testlog::kUsage, {}}, args, parsed)) return code;
    operands = parsed.operands;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    platform::ParsedArguments parsed;
    if (const auto code = platform::ParseCommandLine({"tervex-testlog", testlog::kUsage, {}, true},
                                                     std::vector<std::string>(argv + 1, argv + argc), parsed))
        return *code;
    if (parsed.operands.empty()) return testlog::UsageError("a command is needed");
    const std::string& command = parsed.operands[0];
    const std::vector<std::string> rest(parsed.operands.begin() + 1, parsed.operands.end());
    if (command == "heatmap" || command == "picture") return testlog::RunHeatmap(rest);
    if (command == "collect") return testlog::RunCollect(rest);
    if (command == "report") return testlog::RunReport(rest);
    if (command == "runs") return testlog::RunRuns(rest);
    std::vector<std::string> operands;
    if (command == "show" || command == "summary") {
        if (const auto code = Operands(command, rest, operands)) return *code;
        return command == "show" ? testlog::RunShow(operands) : testlog::RunSummary(operands);
    }
    return testlog::UsageError("unknown command \"" + command + "\"");
}
