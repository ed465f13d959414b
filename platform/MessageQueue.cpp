/*
 * Keeps one mutex-guarded store of queued items, live windows and timers, shared by any posting
 * thread and the loop thread. Posts go through Enqueue, which refuses items for windows that are
 * not live and then wakes the backend. The loop thread takes items one at a time, oldest first,
 * with DeliverOne, fires timers with FireDueTimer and asks NextTimerDue how long it may wait.
 * Unregistering a window drops it from the live set together with its queued items and timers.
 * Handlers always run after the lock is released, so they may post, start or stop timers
 * themselves.
 */
#include "platform/MessageQueue.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace platform::queue {
namespace {

// One queued entry: DeliverOne runs `task` when set, otherwise delivers `notice` when present,
// otherwise sends the plain `message`.
struct Item {
    CWindow* window = nullptr;
    uint32_t message = 0;
    std::optional<HandleNoticeRecord> notice;
    std::function<void()> task;
};

struct Timer {
    CWindow* window = nullptr;
    uint32_t id = 0;
    uint32_t intervalMs = 0;
    uint64_t dueMs = 0;
    uint64_t order = 0;  // start order breaks ties between timers due together
};

// Guards all four containers below and the timer counter.
std::mutex mutex;
std::deque<Item> items;
// Pointers are only compared here, never dereferenced.
std::set<const CWindow*> live;
std::vector<Timer> timers;
uint64_t timerOrder = 0;

// The liveness check and the push share one lock, so an item cannot slip in after UnregisterWindow
// has purged the window's items.
bool Enqueue(Item item) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An item without a window skips the liveness check.
        if (item.window && !live.count(item.window)) return false;
        items.push_back(std::move(item));
    }
    Backend().Wake();
    return true;
}

}  // namespace

void RegisterWindow(CWindow* window) {
    std::lock_guard<std::mutex> lock(mutex);
    live.insert(window);
}

void UnregisterWindow(CWindow* window) {
    // The notice registrations are ended before this file's lock is taken.
    UnregisterWindowNotices(window);
    std::lock_guard<std::mutex> lock(mutex);
    live.erase(window);
    std::erase_if(items, [window](const Item& item) { return item.window == window; });
    std::erase_if(timers, [window](const Timer& timer) { return timer.window == window; });
}

bool IsLive(const CWindow* window) {
    std::lock_guard<std::mutex> lock(mutex);
    return live.count(window) != 0;
}

bool PostMessage(CWindow* window, uint32_t message) {
    // A refusal by the backend is reported the same way as a window that is not live.
    if (!window || !Backend().AcceptPost()) return false;
    return Enqueue(Item{window, message, std::nullopt, {}});
}

void PostNotice(CWindow* window, const HandleNoticeRecord& record) {
    // Enqueue's result is ignored, so a notice for a dead window is silently dropped.
    Enqueue(Item{window, kDeviceChangeMessage, record, {}});
}

bool PostWindowTask(CWindow* window, std::function<void()> task) {
    if (!window) return false;
    return Enqueue(Item{window, 0, std::nullopt, std::move(task)});
}

bool Empty() {
    std::lock_guard<std::mutex> lock(mutex);
    return items.empty();
}

// The item is moved out under the lock and handled after it is released, so the handler can post
// further items.
bool DeliverOne() {
    Item item;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (items.empty()) return false;
        item = std::move(items.front());
        items.pop_front();
    }
    if (item.task) {
        item.task();
    } else if (item.notice) {
        // A notice whose registration ended is dropped but still counts as delivered, so the
        // caller goes on draining.
        if (!NoticeStillRegistered(*item.notice, item.window)) return true;
        // A local copy gives the pointer passed as lParam storage that lasts for the whole call.
        HandleNoticeRecord record = *item.notice;
        item.window->OnMessage(kDeviceChangeMessage, kDeviceRemoveComplete, reinterpret_cast<intptr_t>(&record));
    } else {
        item.window->OnMessage(item.message, 0, 0);
    }
    return true;
}

void StartTimer(CWindow* window, uint32_t id, uint32_t intervalMs) {
    // A zero interval would starve the loop; the system's shortest timer is 10 ms.
    intervalMs = std::max<uint32_t>(intervalMs, 10);
    // With the clock at 1000 and a requested interval of 5, the interval becomes 10 and the first
    // tick is due at 1010.
    uint64_t due = Clock().NowMs() + intervalMs;
    std::lock_guard<std::mutex> lock(mutex);
    // Restarting replaces the old entry, and the fresh order number puts it after timers started
    // earlier that fall due at the same time.
    std::erase_if(timers, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    timers.push_back(Timer{window, id, intervalMs, due, timerOrder++});
}

void StopTimer(CWindow* window, uint32_t id) {
    std::lock_guard<std::mutex> lock(mutex);
    std::erase_if(timers, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
}

bool TimerRunning(const CWindow* window, uint32_t id) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::any_of(timers.begin(), timers.end(),
                       [&](const Timer& timer) { return timer.window == window && timer.id == id; });
}

// Fires at most one timer per call: the earliest due, ties going to the lower start order. With an
// interval of 100, due at 1000 and fired at 1250, the next due is 1350, so the ticks at 1100 and
// 1200 are never delivered.
bool FireDueTimer() {
    uint64_t now = Clock().NowMs();
    CWindow* window = nullptr;
    uint32_t id = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto due = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->dueMs > now) continue;
            if (due == timers.end() || std::pair(it->dueMs, it->order) < std::pair(due->dueMs, due->order)) due = it;
        }
        if (due == timers.end()) return false;
        // A late tick is delivered once; the next one is a full interval from now.
        due->dueMs = now + due->intervalMs;
        window = due->window;
        id = due->id;
    }
    // The tick is sent outside the lock, so the handler may stop or restart this timer.
    window->OnMessage(kTimerMessage, id, 0);
    return true;
}

// The earliest due time of all timers, which may already be past; nothing when no timer runs.
std::optional<uint64_t> NextTimerDue() {
    std::lock_guard<std::mutex> lock(mutex);
    std::optional<uint64_t> next;
    for (const Timer& timer : timers) {
        if (!next || timer.dueMs < *next) next = timer.dueMs;
    }
    return next;
}

}  // namespace platform::queue
