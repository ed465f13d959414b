// tervex-image: inspects and builds firmware image files for the station tools.
#include <string>
#include <vector>

#include "platform/system/CommandLine.h"
#include "tools/image/Commands.h"

int main(int argc, char** argv)
{
    platform::ParsedArguments parsed;
    if (const auto code = platform::ParseCommandLine({"tervex-image", image::kUsage, {}, true},
                                                     std::vector<std::string>(argv + 1, argv + argc), parsed))
        return *code;
    if (parsed.operands.empty())
        return platform::UsageError("tervex-image", "a command is needed: inspect, build or target");
    const std::string& command = parsed.operands[0];
    const std::vector<std::string> rest(parsed.operands.begin() + 1, parsed.operands.end());
    if (command == "inspect")
        return image::RunInspect(rest);
    if (command == "build")
        return image::RunBuild(rest);
    if (command == "target")
        return image::RunTarget(rest);
    return platform::UsageError("tervex-image", "unknown command '" + command + "'");
}
