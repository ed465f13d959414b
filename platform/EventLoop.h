#pragma once
// The message loop. One loop thread (the programs' main thread) delivers posted messages
// in posting order, then due timers, then waits on the backend. Loops nest: a modal
// dialog or message box runs an inner loop that keeps messages and timers flowing.
// All waiting reads the process clock, so on the headless backend an idle loop jumps
// straight to the next due timer.
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

enum class LoopEnd {
    Done,     // the loop's condition held
    Quit,     // a quit request is pending
    TimeUp,   // the loop's deadline on the process clock passed
    Stalled,  // nothing can ever arrive (headless only: no timer, no deadline, no pending work)
};

// Runs the loop until `done` returns true (checked before each wait), a quit request
// is pending, or the clock reaches `deadlineMs`. Leaves a quit request pending so that
// every enclosing loop ends as well.
LoopEnd RunLoopUntil(const std::function<bool()>& done, std::optional<uint64_t> deadlineMs = {});

// Runs the outermost loop until a quit request and returns its exit code, taking the
// request. A request made before the call ends it at once. Returns kLoopStalled when the
// headless backend finds that nothing can ever arrive.
int RunLoop();
constexpr int kLoopStalled = -1;

// Asks every running loop to end; the outermost one returns `exitCode`. A later request
// replaces the code of an earlier one that nobody took yet.
void RequestQuit(int exitCode);
std::optional<int> PendingQuit();
// Takes the pending request (programs read the exit code after their modal run).
std::optional<int> TakeQuitCode();

// Depth of the running loops: 0 when no loop runs, 1 in the outermost, more in modal ones.
int LoopDepth();

// Work another thread is about to post (a device-library operation in flight). While a
// hold exists the headless loop waits for it instead of jumping the clock ahead.
// Any thread; the real backends ignore it.
class CPendingWork {
public:
    CPendingWork();
    ~CPendingWork();
    CPendingWork(const CPendingWork&) = delete;
    CPendingWork& operator=(const CPendingWork&) = delete;
};
int PendingWorkCount();

}  // namespace platform
