#pragma once
// Windows as message targets. A window receives posted messages, timer ticks, control
// commands, input and removal notices, one at a time, on the thread that runs the loop.
// Posting is the one operation that is safe from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Messages the platform itself delivers. Programs define their own from kUserMessage on.
constexpr uint32_t kCloseMessage = 0x0010;          // the user asks to close the window
constexpr uint32_t kKeyDownMessage = 0x0100;        // wParam: key code, after pre-translation
constexpr uint32_t kCommandMessage = 0x0111;        // wParam: id of the clicked control
constexpr uint32_t kSystemCommandMessage = 0x0112;  // wParam: id of a system-menu item
constexpr uint32_t kTimerMessage = 0x0113;          // wParam: timer id
constexpr uint32_t kLeftButtonDown = 0x0201;        // lParam: x in the low 16 bits, y above
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr uint32_t kUserMessage = 0x0400;

// Answers of dialogs and message boxes.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct Size {
    int width = 0;
    int height = 0;
};

struct KeyPress {
    int key = 0;  // upper-case letter or digit for those keys
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

struct SystemMenuItem {
    uint32_t commandId = 0;
    std::string text;
};

class CWindow {
public:
    CWindow();
    virtual ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // Handles one message; the return value goes back to whoever sent it.
    virtual intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Looks at a key-down before normal processing; return true to consume the key.
    virtual bool PreTranslateKeyDown(const KeyPress& key);

    // Posts `message` with both parameters 0 behind everything already posted.
    // Returns 1 when queued, 0 when posting failed (window gone, queue refused).
    int Post(uint32_t message);
    // Posts; when that fails, waits 10 ms on the process clock and posts once more.
    // Returns the last attempt's result, so that a message lost twice can be reported.
    int PostWithRetry(uint32_t message);

    // Starts timer `id`, or restarts it with the new interval when it already runs.
    // Loop thread only.
    void StartTimer(uint32_t id, uint32_t intervalMs);
    // Stops timer `id`; a timer that does not run is ignored. Ticks already due are dropped.
    void StopTimer(uint32_t id);
    bool TimerRunning(uint32_t id) const;

    void SetTitle(const std::string& title);
    const std::string& Title() const { return title; }
    // Small and big icon, by resource id (0: none).
    void SetIcon(int resourceId);
    int Icon() const { return iconId; }
    // Keeps the window above all others, without moving or sizing it.
    void SetTopMost(bool on);
    bool TopMost() const { return topMost; }
    // An item with an empty text is a separator.
    void AppendSystemMenuItem(uint32_t commandId, const std::string& text);
    const std::vector<SystemMenuItem>& SystemMenu() const { return systemMenu; }

    // Repaints the window at once rather than at the next idle moment.
    void RepaintNow();
    // Client area in pixels as the backend lays it out.
    Size ClientSize() const;

    // True between creation of the window on the backend and its destruction.
    bool IsCreated() const { return created; }

protected:
    // Called by the classes that bring a window onto the backend (dialogs, top-level windows).
    void MarkCreated(bool on);

private:
    std::string title;
    int iconId = 0;
    bool topMost = false;
    bool created = false;
    std::vector<SystemMenuItem> systemMenu;
};

// Gives the key-down to the window's pre-translation hook and, unless the hook consumed
// it, delivers it as kKeyDownMessage. Loop thread only; backends call it for real input.
void DeliverKeyDown(CWindow& window, const KeyPress& key);

// Queues `work` for `window` behind everything already posted, for what Post cannot
// carry: parameters, or a payload the work keeps alive until the window has handled it.
// The work runs on the loop thread unless the window is gone by then. Any thread;
// returns false when the window is not live.
bool PostToWindow(CWindow* window, std::function<void()> work);

}  // namespace platform
