// tervex-testlog: shows, draws and sums up the CSV test logs of TervexHWCalibration.
#include <string>
#include <vector>

#include "platform/system/CommandLine.h"
#include "tools/testlog/Commands.h"

int main(int argc, char** argv) {
    const std::string help = testlog::HelpText();
    platform::ParsedArguments parsed;
    if (const auto code = platform::ParseCommandLine({"tervex-testlog", help, {}, true},
                                                     std::vector<std::string>(argv + 1, argv + argc), parsed))
        return *code;
    if (parsed.operands.empty()) return testlog::UsageError("a command is needed");
    const std::string& name = parsed.operands[0];
    const testlog::Command* command = testlog::FindCommand(name);
    if (!command) return testlog::UsageError("unknown command \"" + name + "\"");
    return command->run(std::vector<std::string>(parsed.operands.begin() + 1, parsed.operands.end()), help);
}
