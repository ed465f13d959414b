#pragma once
// What the platform core asks of a backend (Qt for the programs, headless for tests).
// Program code never calls a backend; it uses Window.h, Dialog.h, Canvas.h, Prompter.h,
// WaitCursor.h and EventLoop.h, which call the installed backend.
#include <cstdint>
#include <optional>

#include "platform/Canvas.h"
#include "platform/Prompter.h"
#include "platform/Window.h"

namespace platform {

class CDialog;
class CPropertySheet;
class CTopLevelWindow;

class IBackend {
public:
    virtual ~IBackend() = default;

    // The loop found nothing to deliver. Return when Wake was called (since the last
    // return), or when the process clock reaches `deadlineMs`; a virtual clock may jump
    // to it. Return false only when nothing can ever arrive.
    virtual bool WaitForWork(std::optional<uint64_t> deadlineMs) = 0;
    // Something was posted or pending work ended; any thread.
    virtual void Wake() = 0;
    // Asked for every post; false makes the post fail.
    virtual bool AcceptPost() { return true; }

    // Dialogs and sheets come and go; the backend builds and drops their windows.
    virtual void DialogCreated(CDialog& dialog) = 0;
    virtual void SheetCreated(CPropertySheet& sheet) = 0;
    virtual int TopLevelCreated(CTopLevelWindow& window) = 0;  // 1 when made
    virtual void WindowDestroyed(CWindow& window) = 0;
    // Title, icon, top-most or system menu changed.
    virtual void WindowChanged(CWindow& window) = 0;
    // A control's text, state or progress changed.
    virtual void ControlChanged(CDialog& dialog, int controlId) = 0;
    virtual void RepaintNow(CWindow& window) = 0;

    virtual Size ClientSize(const CWindow& window) = 0;
    virtual Size ControlClientSize(const CDialog& dialog, int controlId) = 0;
    virtual Size ScreenSize() = 0;
    // A finished canvas copied to a window (controlId 0) or to a dialog's control.
    virtual void Present(CWindow& window, int controlId, const CCanvas& canvas) = 0;

    virtual void SetWaitCursor(bool shown) = 0;
    virtual IPrompter& Prompter() = 0;
    // False when nobody can see or answer the windows (off screen): boxes and dialogs
    // then never reach the prompter.
    virtual bool SomeoneCanAnswer() = 0;
};

// Installs the backend for the process; nullptr restores the built-in one, which has
// no windows and nobody to answer them, and waits in real time. Not owned.
void SetBackend(IBackend* backend);
IBackend& Backend();

}  // namespace platform
