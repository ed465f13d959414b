#pragma once
// What the running program's icon (resource 128) looks like: each program draws its own
// rather than ship an image file, so the station's two programs are told apart at a glance.
#include <string>

#include "platform/Canvas.h"

namespace platform {

struct ProgramIconLook {
    std::string letter = "T";
    Color background{0, 0, 255};
};

// Set once at start, before any window is made.
void SetProgramIconLook(const ProgramIconLook& look);
ProgramIconLook GetProgramIconLook();

}  // namespace platform
