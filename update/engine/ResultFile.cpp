/*
 * Builds the result text: a summary line with the target's model, version and CRC, marked Pass or
 * Fail, followed by the log.
 */
#include "update/engine/ResultFile.h"

namespace engine {

std::string ResultFileText(const TargetEntry& target, bool pass, std::string_view log) {
    std::string text = "Model: " + target.targetModel + ", FW Version: " + target.targetVersion +
                       ", CRC: " + target.targetCRC + (pass ? " Pass\r\n" : " Fail\r\n");
    text += log;
    return text;
}

}  // namespace engine
