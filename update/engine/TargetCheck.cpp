/*
 * Decides whether the controller already runs the chosen target firmware by comparing model,
 * version and CRC texts after upper-casing both sides in place.
 */
#include "update/engine/TargetCheck.h"

namespace engine {

bool ControllerRunsTarget(PageTexts& texts, TargetEntry& target) {
    for (std::string* text : {&texts.modelName, &texts.versionName, &texts.crc, &target.targetModel,
                              &target.targetVersion, &target.targetCRC})
        MakeUpper(*text);
    return texts.modelName == target.targetModel && texts.versionName == target.targetVersion &&
           texts.crc == target.targetCRC;
}

}  // namespace engine
