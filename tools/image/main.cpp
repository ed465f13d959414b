// tervex-image: inspects and builds firmware image files for the station tools.
#include <string>
#include <vector>

#include "platform/system/CommandLine.h"
#include "tools/image/Commands.h"

namespace {

// The commands, each with the function that runs it on the words after its name.
constexpr struct {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
} kCommands[] = {{"inspect", image::RunInspect}, {"build", image::RunBuild}, {"target", image::RunTarget}};

}  // namespace

int main(int argc, char** argv)
{
    platform::ParsedArguments parsed;
    if (const auto code = platform::ParseCommandLine({"tervex-image", image::kUsage, {}, true},
                                                     std::vector<std::string>(argv + 1, argv + argc), parsed))
        return *code;
    if (parsed.operands.empty())
        return platform::UsageError("tervex-image", "a command is needed: inspect, build or target");
    const std::string& command = parsed.operands[0];
    for (const auto& [name, run] : kCommands)
        if (command == name)
            return run(std::vector<std::string>(parsed.operands.begin() + 1, parsed.operands.end()));
    return platform::UsageError("tervex-image", "unknown command '" + command + "'");
}
