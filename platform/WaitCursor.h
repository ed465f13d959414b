#pragma once
// The wait cursor while a step blocks the loop. Scoped: the cursor is restored when the
// object goes, on every path. Nested objects keep it until the outermost one goes.
namespace platform {

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

bool WaitCursorShown();

}  // namespace platform
