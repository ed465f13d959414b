#pragma once
// Whether the controller reports what the chosen target entry asks for.
#include "update/engine/PageText.h"
#include "update/settings/UpdateSettings.h"

namespace engine {

// Converts the controller's model, version and CRC texts and the target's model,
// version and CRC to upper case in place (the page then shows them so), and compares
// them pairwise.
bool ControllerRunsTarget(PageTexts& texts, TargetEntry& target);

}  // namespace engine
