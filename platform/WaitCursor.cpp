/*
 * One atomic count across the process: only the step from 0 to 1 shows the cursor and only the
 * step from 1 to 0 restores it.
 */
#include "platform/WaitCursor.h"

#include <atomic>

#include "platform/Backend.h"

namespace platform {
namespace {
std::atomic<int> depth{0};
}

CWaitCursor::CWaitCursor() {
    if (depth++ == 0) Backend().SetWaitCursor(true);
}

CWaitCursor::~CWaitCursor() {
    if (--depth == 0) Backend().SetWaitCursor(false);
}

bool WaitCursorShown() { return depth.load() > 0; }

}  // namespace platform
