#pragma once
// A window with a thread and a loop of its own (the declaration window). Its loop takes
// what is queued for it without waiting, and the thread that started it waits for it
// to end. While it waits, a backend with a screen keeps its own events flowing (so the
// other thread's window can be built, drawn and clicked) without delivering any of the
// program's messages.
#include <functional>
#include <thread>

namespace platform {

// Delivers the oldest queued message or input, if any; false when nothing was queued.
// For the loop of a window thread while no other loop runs.
bool DeliverPending();

// Waits until `thread` has ended and joins it. Without a screen backend it simply joins.
void AwaitThread(std::thread& thread);

// Installed by a backend with a screen: called with a condition that turns true once the
// awaited thread has ended, it keeps the screen alive until then. An empty function
// removes the hook.
void SetThreadWaitHook(std::function<void(const std::function<bool()>& ended)> hook);

}  // namespace platform
