#pragma once
// The headless backend for tests: a virtual clock, no windows, scripted answers to
// message boxes and file dialogs, and a record of everything shown: drawings, boxes,
// the wait cursor, repaints. Constructing it installs it and its clock for the process;
// destroying it restores the previous ones. Construct it before the windows of a test
// and let it go after them. Control state is read from the dialogs.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"

namespace platform::headless {

// Virtual time: starts at 0, moves only when the loop jumps or someone sleeps.
class CVirtualClock : public IClock {
public:
    uint64_t NowMs() override;
    // Advances the time by `ms` at once and delivers nothing.
    void SleepMs(uint32_t ms) override;
    // Moves the time forward to `ms`; never backwards.
    void AdvanceTo(uint64_t ms);

private:
    std::mutex mutex;
    uint64_t now = 0;
};

// One scripted answer. Before answering, the prompter lets `advanceMs` of virtual time
// pass without delivering anything (the user reads slowly), then runs the loop for
// `runLoopMs` (timers and posts handled while the box is open).
struct Answer {
    int button = IDOK;                 // for message boxes
    std::optional<std::string> path;   // for file dialogs; nothing: cancel
    uint64_t advanceMs = 0;
    uint64_t runLoopMs = 0;
};

// What the prompter was asked, in order; `owner` only for comparison, never dereferenced.
struct Prompt {
    bool fileDialog = false;
    MessageBoxRequest box;
    OpenFileRequest file;
    uint64_t atMs = 0;        // virtual time when it opened
    bool scripted = true;     // false: the script was empty and the default answer was given
};

class CScriptedPrompter : public IPrompter {
public:
    // Answers are used in order. With the script empty a box gets IDOK (OK) or IDNO
    // (Yes/No) and a file dialog is cancelled; the prompt is recorded as unscripted.
    void Script(Answer answer);
    int Ask(const MessageBoxRequest& request) override;
    std::optional<std::string> ChooseFile(const OpenFileRequest& request) override;
    const std::vector<Prompt>& Prompts() const { return prompts; }
    size_t ScriptLeft() const { return script.size(); }

private:
    Answer NextAnswer(Prompt prompt);

    std::deque<Answer> script;
    std::vector<Prompt> prompts;
};

// One canvas copied to a window or control.
struct Presented {
    const CWindow* window = nullptr;
    int controlId = 0;
    uint64_t atMs = 0;
    std::vector<DrawCall> calls;
};

class CHeadlessBackend : public IBackend {
public:
    CHeadlessBackend();
    ~CHeadlessBackend() override;

    CVirtualClock& VirtualClock() { return clock; }
    CScriptedPrompter& ScriptedPrompter() { return prompter; }
    // By default the script stands for a person at the screen; false plays a run off
    // screen, where boxes get their safe answer without reaching the script.
    void SetSomeoneCanAnswer(bool answers) { someoneAnswers = answers; }

    // The next `count` posts fail (PostWithRetry's second post included).
    void FailNextPosts(int count);

    // Runs the loop until `done` holds or `limitMs` of virtual time has passed.
    // Returns true when `done` held.
    bool RunUntil(const std::function<bool()>& done, uint64_t limitMs);
    // Runs the loop for `ms` of virtual time.
    void RunFor(uint64_t ms);
    // Delivers everything posted so far and waits for pending work of other threads,
    // without moving the clock.
    void Drain();
    // Runs `action` on the loop when the virtual time reaches `atMs` (tests act inside a
    // modal run this way).
    void At(uint64_t atMs, std::function<void()> action);

    // Input, delivered through the loop in order with posted messages.
    void PressKey(CWindow& window, KeyPress key);
    void MouseButton(CWindow& window, bool down, int x, int y);
    void Close(CWindow& window);

    // Records.
    const std::vector<Presented>& Presentations() const { return presented; }
    // The last picture copied to (window, control), or nullptr.
    const Presented* LastPresented(const CWindow& window, int controlId = 0) const;
    // Wait-cursor changes in order: true shown, false restored.
    const std::vector<bool>& WaitCursorChanges() const { return cursorChanges; }
    int Repaints(const CWindow& window) const;
    bool Exists(const CWindow& window) const;
    void SetScreenSize(Size size) { screen = size; }
    // Pixels per dialog unit, horizontally and vertically (defaults 1.5 and 1.5).
    void SetDialogUnitScale(double x, double y);

    // IBackend
    bool WaitForWork(std::optional<uint64_t> deadlineMs) override;
    void Wake() override;
    bool AcceptPost() override;
    void DialogCreated(CDialog& dialog) override;
    void SheetCreated(CPropertySheet& sheet) override;
    int TopLevelCreated(CTopLevelWindow& window) override;
    void WindowDestroyed(CWindow& window) override;
    void WindowChanged(CWindow& window) override;
    void ControlChanged(CDialog& dialog, int controlId) override;
    void RepaintNow(CWindow& window) override;
    Size ClientSize(const CWindow& window) override;
    Size ControlClientSize(const CDialog& dialog, int controlId) override;
    Size ScreenSize() override { return screen; }
    void Present(CWindow& window, int controlId, const CCanvas& canvas) override;
    void SetWaitCursor(bool shown) override;
    IPrompter& Prompter() override { return prompter; }
    bool SomeoneCanAnswer() override { return someoneAnswers; }

private:
    class CActionWindow;

    CVirtualClock clock;
    CScriptedPrompter prompter;
    std::atomic<bool> someoneAnswers{true};
    IClock* previousClock;
    std::mutex mutex;
    std::condition_variable woken;
    bool wakePending = false;
    int failingPosts = 0;
    std::vector<const CWindow*> windows;
    std::map<const CWindow*, Size> topLevelSizes;
    std::map<const CWindow*, int> repaints;
    std::vector<Presented> presented;
    std::vector<bool> cursorChanges;
    Size screen{1920, 1080};
    double unitX = 1.5, unitY = 1.5;
    std::unique_ptr<CActionWindow> actions;
};

}  // namespace platform::headless
