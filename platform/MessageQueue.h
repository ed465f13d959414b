#pragma once
// Inside the platform core: the one queue of posted work, the live windows and their
// timers. Backends and the headless test helpers use it; program code does not.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/DeviceNotify.h"

namespace platform {

class CWindow;

namespace queue {

// Window bookkeeping; a window is live from construction to destruction. Unregistering
// drops its queued messages, timers and notice registrations.
void RegisterWindow(CWindow* window);
void UnregisterWindow(CWindow* window);
bool IsLive(const CWindow* window);

// Posts a message (both parameters 0). Any thread. Returns false when the window is
// not live or the backend refused the post.
bool PostMessage(CWindow* window, uint32_t message);
// Queues a removal notice for `window` (kept as a copy until delivered). Any thread.
void PostNotice(CWindow* window, const HandleNoticeRecord& record);
// Queues work for `window` to run on the loop, in order with messages; it is dropped
// with the window's messages when the window goes first. Any thread. Returns false when
// the window is not live.
bool PostWindowTask(CWindow* window, std::function<void()> task);
bool Empty();

// Delivers the oldest queued item; false when there was none. Loop thread.
bool DeliverOne();

// Timers. Loop thread.
void StartTimer(CWindow* window, uint32_t id, uint32_t intervalMs);
void StopTimer(CWindow* window, uint32_t id);
bool TimerRunning(const CWindow* window, uint32_t id);
// Delivers the earliest timer that is due; false when none is.
bool FireDueTimer();
std::optional<uint64_t> NextTimerDue();

// The removal-notice registry (DeviceNotify.cpp): a window's registrations end with it,
// and a notice whose registration ended before delivery is dropped.
void UnregisterWindowNotices(const CWindow* window);
bool NoticeStillRegistered(const HandleNoticeRecord& record, const CWindow* window);

}  // namespace queue
}  // namespace platform
