/*
 * An in-memory backend for tests. Construction installs a virtual clock and registers the object
 * as the backend; destruction restores the previous clock. Tests post input closures to windows,
 * schedule actions at virtual times through a hidden timer window, and drive the loop with
 * RunUntil, RunFor or Drain. A wait with a deadline jumps the virtual clock to that deadline
 * instead of sleeping, unless work is pending on another thread. Window hooks record windows,
 * top-level sizes, repaints, presented canvases and wait-cursor changes, and tests read these
 * back.
 */
#include <algorithm>

#include "platform/Dialog.h"
#include "platform/MessageQueue.h"
#include "platform/TopLevelWindow.h"
#include "platform/headless/Headless.h"

namespace platform::headless {
namespace {
// A top-level window's frame: 3-pixel borders and a 26-pixel caption bar.
constexpr int kFrameWidth = 6;
constexpr int kFrameHeight = 29;
}  // namespace

// Runs test actions at virtual times, one timer per action.
class CHeadlessBackend::CActionWindow : public CWindow {
public:
    // The timer delay is the virtual time left until atMs, and a time already past gives a zero
    // delay. Ids count up from 1, so each action gets its own timer id and map key.
    void At(uint64_t atMs, std::function<void()> action) {
        uint32_t id = nextId++;
        actions[id] = std::move(action);
        uint64_t now = Clock().NowMs();
        StartTimer(id, static_cast<uint32_t>(atMs > now ? atMs - now : 0));
    }
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t) override {
        // Only a timer message whose id is still in the map runs an action. Any other message
        // returns 0.
        auto it = message == kTimerMessage ? actions.find(static_cast<uint32_t>(wParam)) : actions.end();
        if (it == actions.end()) return 0;
        // The timer is stopped and the entry is erased before the action runs, so each action
        // fires once. The action may call At again without touching the entry being handled.
        StopTimer(it->first);
        std::function<void()> action = std::move(it->second);
        actions.erase(it);
        action();
        return 0;
    }

private:
    uint32_t nextId = 1;
    std::map<uint32_t, std::function<void()>> actions;
};

// previousClock is read before SetClock replaces it, so the destructor can put it back.
CHeadlessBackend::CHeadlessBackend() : previousClock(&Clock()) {
    SetClock(&clock);
    SetBackend(this);
    actions = std::make_unique<CActionWindow>();
}

// Teardown runs in reverse order. The action window goes first, while this backend and its clock
// are still installed. The previous clock is restored last.
CHeadlessBackend::~CHeadlessBackend() {
    actions.reset();
    TakeQuitCode();
    SetBackend(nullptr);
    SetClock(previousClock);
}

// The next count calls to AcceptPost return false. This takes the same mutex as AcceptPost.
void CHeadlessBackend::FailNextPosts(int count) {
    std::lock_guard<std::mutex> lock(mutex);
    failingPosts = count;
}

// limitMs is relative to the current virtual time. The result is true only when done became true
// before the deadline.
bool CHeadlessBackend::RunUntil(const std::function<bool()>& done, uint64_t limitMs) {
    return RunLoopUntil(done, clock.NowMs() + limitMs) == LoopEnd::Done;
}

// With no predicate, the loop ends only when virtual time reaches now + ms.
void CHeadlessBackend::RunFor(uint64_t ms) { RunLoopUntil({}, clock.NowMs() + ms); }

// There is no deadline, so this returns only once the queue is empty and no work is pending.
void CHeadlessBackend::Drain() {
    RunLoopUntil([] { return queue::Empty() && PendingWorkCount() == 0; });
}

void CHeadlessBackend::At(uint64_t atMs, std::function<void()> action) { actions->At(atMs, std::move(action)); }

void CHeadlessBackend::PressKey(CWindow& window, KeyPress key) {
    CWindow* target = &window;
    // The key is posted rather than delivered directly, so it reaches the window in queue order
    // with other messages.
    PostToWindow(target, [target, key] { DeliverKeyDown(*target, key); });
}

void CHeadlessBackend::MouseButton(CWindow& window, bool down, int x, int y) {
    CWindow* target = &window;
    // x fills the low 16 bits and y the next 16. For example, x=10, y=20 gives 0x0014000A.
    intptr_t point = static_cast<intptr_t>((x & 0xFFFF) | ((y & 0xFFFF) << 16));
    PostToWindow(target, [target, down, point] { target->OnMessage(down ? kLeftButtonDown : kLeftButtonUp, 0, point); });
}

void CHeadlessBackend::Close(CWindow& window) {
    CWindow* target = &window;
    PostToWindow(target, [target] { target->OnMessage(kCloseMessage, 0, 0); });
}

// The search runs from the newest entry, so it finds the latest presentation for this window and
// control, or nullptr if there is none. The pointer points into the vector, so it stays valid only
// until the next Present.
const Presented* CHeadlessBackend::LastPresented(const CWindow& window, int controlId) const {
    auto it = std::find_if(presented.rbegin(), presented.rend(), [&](const Presented& p) {
        return p.window == &window && p.controlId == controlId;
    });
    return it == presented.rend() ? nullptr : &*it;
}

// A window that was never repainted counts 0.
int CHeadlessBackend::Repaints(const CWindow& window) const {
    auto it = repaints.find(&window);
    return it == repaints.end() ? 0 : it->second;
}

// A window counts from its creation hook until WindowDestroyed removes it.
bool CHeadlessBackend::Exists(const CWindow& window) const {
    return std::find(windows.begin(), windows.end(), &window) != windows.end();
}

// These factors turn template dialog units into pixels in ClientSize and ControlClientSize.
void CHeadlessBackend::SetDialogUnitScale(double x, double y) {
    unitX = x;
    unitY = y;
}

bool CHeadlessBackend::WaitForWork(std::optional<uint64_t> deadlineMs) {
    std::unique_lock<std::mutex> lock(mutex);
    // Another thread is about to post: wait for it in real time rather than jump past it.
    while (!wakePending && PendingWorkCount() > 0) woken.wait(lock);
    if (wakePending) {
        wakePending = false;
        return true;
    }
    // With no wake and no deadline, nothing could ever end the wait, so the loop is told false.
    if (!deadlineMs) return false;
    // Virtual time jumps straight to the deadline, so timers due then fire without real waiting.
    clock.AdvanceTo(*deadlineMs);
    return true;
}

// The flag is set under the mutex, so a WaitForWork blocked on pending work sees it when notified.
void CHeadlessBackend::Wake() {
    std::lock_guard<std::mutex> lock(mutex);
    wakePending = true;
    woken.notify_all();
}

bool CHeadlessBackend::AcceptPost() {
    std::lock_guard<std::mutex> lock(mutex);
    // For example, FailNextPosts(2) rejects two posts and then accepts again.
    if (failingPosts == 0) return true;
    --failingPosts;
    return false;
}

void CHeadlessBackend::DialogCreated(CDialog& dialog) { windows.push_back(&dialog); }

void CHeadlessBackend::SheetCreated(CPropertySheet& sheet) { windows.push_back(&sheet); }

// The outer size is stored for ClientSize. Creation always reports 1.
int CHeadlessBackend::TopLevelCreated(CTopLevelWindow& window) {
    windows.push_back(&window);
    topLevelSizes[&window] = Size{window.Width(), window.Height()};
    return 1;
}

void CHeadlessBackend::WindowDestroyed(CWindow& window) {
    // std::erase removes every occurrence of the pointer.
    std::erase(windows, &window);
    topLevelSizes.erase(&window);
}

void CHeadlessBackend::WindowChanged(CWindow&) {}

void CHeadlessBackend::ControlChanged(CDialog&, int) {}

// The repaint is only counted; nothing is drawn.
void CHeadlessBackend::RepaintNow(CWindow& window) { ++repaints[&window]; }

Size CHeadlessBackend::ClientSize(const CWindow& window) {
    if (auto it = topLevelSizes.find(&window); it != topLevelSizes.end()) {
        // The outer size minus the frame, clamped at 0. For example, 200x100 gives 194x71.
        return Size{std::max(0, it->second.width - kFrameWidth), std::max(0, it->second.height - kFrameHeight)};
    }
    const CDialog* dialog = dynamic_cast<const CDialog*>(&window);
    // A sheet takes the size of its first page's template.
    if (const auto* sheet = dynamic_cast<const CPropertySheet*>(&window); sheet && sheet->Page(0)) dialog = sheet->Page(0);
    if (!dialog) return {};
    // The template size times the unit scale. For example, 100x50 at scale 1.5, 2 gives 150x100.
    return Size{static_cast<int>(dialog->Template().width * unitX), static_cast<int>(dialog->Template().height * unitY)};
}

Size CHeadlessBackend::ControlClientSize(const CDialog& dialog, int controlId) {
    const ControlState* control = dialog.Control(controlId);
    if (!control) return {};
    return Size{static_cast<int>(control->layout.width * unitX), static_cast<int>(control->layout.height * unitY)};
}

void CHeadlessBackend::Present(CWindow& window, int controlId, const CCanvas& canvas) {
    // Each presentation is stamped with the virtual time it happened at.
    presented.push_back(Presented{&window, controlId, clock.NowMs(), canvas.Calls()});
}

// Every change is appended in order, so tests see the full sequence of shows and hides.
void CHeadlessBackend::SetWaitCursor(bool shown) { cursorChanges.push_back(shown); }

}  // namespace platform::headless
