#include "update/engine/ResultFile.h"

#include "platform/system/FileText.h"
#include "platform/system/ProgramPath.h"
#include "update/page/PageText.h"

namespace engine {

std::string ResultFileText(const TargetEntry& target, bool pass, std::string_view log) {
    std::string text = "Model: " + target.targetModel + ", FW Version: " + target.targetVersion +
                       ", CRC: " + target.targetCRC + (pass ? " Pass\r\n" : " Fail\r\n");
    text += log;
    return text;
}

void ReplaceEarlierResult(const UpdateSettings& settings) {
    if (!settings.autoRun) return;
    TargetEntry target = settings.targets[0];
    for (std::string* text : {&target.targetModel, &target.targetVersion, &target.targetCRC}) update_page::MakeUpper(*text);
    platform::ReplaceFile(platform::BesideProgram(kResultFileName), ResultFileText(target, false, kNotYetUpdatedLine));
}

}  // namespace engine
