// tervex-image: inspects and builds firmware image files for the station tools.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/image/Commands.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        image::PrintUsage();
        return args.empty() ? image::kExitUsage : image::kExitOk;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "inspect")
        return image::RunInspect(rest);
    if (args[0] == "build")
        return image::RunBuild(rest);
    std::fprintf(stderr, "tervex-image: unknown command \"%s\" (try --help)\n", args[0].c_str());
    return image::kExitUsage;
}
