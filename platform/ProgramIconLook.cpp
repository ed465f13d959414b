/*
 * Holds one process-wide icon look behind a mutex; Set replaces it whole and Get returns a copy,
 * so a reader never sees a half-written value.
 */
#include "platform/ProgramIconLook.h"

#include <mutex>

namespace platform {
namespace {

std::mutex lookMutex;
ProgramIconLook programLook;

}  // namespace

void SetProgramIconLook(const ProgramIconLook& look) {
    std::lock_guard<std::mutex> lock(lookMutex);
    programLook = look;
}

ProgramIconLook GetProgramIconLook() {
    std::lock_guard<std::mutex> lock(lookMutex);
    return programLook;
}

}  // namespace platform
