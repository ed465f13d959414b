// tervex-image target: the image and the target the update tool takes from a station's
// settings file, read by the tool's own reader, so that a station's check sees what the
// tool will see.
#include <cstdio>
#include <fstream>

#include "tools/image/Commands.h"
#include "update/settings/IniFile.h"
#include "update/settings/UpdateSettings.h"

namespace image {
namespace {

// Why the tool reads nothing from `path`, or "" when it reads the file.
std::string SettingsProblem(const std::string& path, CIniFile& ini)
{
    if (std::string problem = FileProblem(path); !problem.empty())
        return problem;
    if (!std::ifstream(path))
        return "cannot be read";
    if (ini.GetSectionNames().empty())
        return "holds no section: the update tool ignores it and keeps its presets";
    return {};
}

}  // namespace

int RunTarget(const std::vector<std::string>& args)
{
    std::string path;
    if (const auto code = ReadFileOperand("tervex-image target", args, path))
        return *code;
    CIniFile ini(path);
    if (const std::string problem = SettingsProblem(path, ini); !problem.empty()) {
        std::fprintf(stderr, "tervex-image: %s: %s\n", path.c_str(), problem.c_str());
        return kExitRefused;
    }

    // As the update tool starts: its presets, then the file.
    UpdateSettings settings;
    ApplyPresets(settings);
    LoadSettings(ini, settings);
    // What the file itself sets, over empty values.
    UpdateSettings own;
    own.targets[0].targetModel.clear();
    own.targets[0].targetVersion.clear();
    own.targets[0].targetCRC.clear();
    LoadSettings(ini, own);

    const TargetEntry& target = settings.targets[0];
    const TargetEntry& set = own.targets[0];
    std::string presets;
    for (const auto& [name, value] : {std::pair{"image", &set.targetFirmware}, {"target model", &set.targetModel},
                                      {"target version", &set.targetVersion}, {"target CRC", &set.targetCRC}})
        if (value->empty())
            presets += std::string(presets.empty() ? "" : ", ") + name;
    std::printf("image: %s\ntarget model: %s\ntarget version: %s\ntarget CRC: %s\nfrom the presets: %s\n",
                target.targetFirmware.c_str(), target.targetModel.c_str(), target.targetVersion.c_str(),
                target.targetCRC.c_str(), presets.empty() ? "none" : presets.c_str());
    return kExitOk;
}

}  // namespace image
