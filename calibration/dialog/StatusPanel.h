#pragma once
// What the status panel shows for a run state: its background and its big word.
#include <cstdint>

#include "platform/Canvas.h"

namespace calibration {

struct PanelLook {
    platform::Color background;
    const char* bigWord;
};

PanelLook LookOfState(int32_t state);

}  // namespace calibration
