/*
 * Runs one worker thread that takes queued events in arrival order and passes each to `deliver`.
 * `hold` is created by the first Queue after the queue drained and dropped when it drains again
 * after a delivery. WaitIdle blocks until no event waits and none is being delivered.
 */
#include "ctlbridge/Dispatcher.h"

namespace ctlbridge {

CDispatcher::CDispatcher(std::function<void(const sim::Event&)> deliver)
    : deliver(std::move(deliver)), thread([this] { Run(); }) {}

CDispatcher::~CDispatcher() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void CDispatcher::Queue(const sim::Event& event) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!hold) hold = std::make_unique<platform::CPendingWork>();
        events.push_back(event);
    }
    wake.notify_one();
}

void CDispatcher::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return events.empty() && !busy; });
}

void CDispatcher::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !events.empty(); });
        // A stop returns at once; events still queued are never delivered.
        if (stopping) return;
        sim::Event event = events.front();
        events.pop_front();
        busy = true;
        // The lock is released during delivery, so a callback can Queue without deadlock; `busy`
        // keeps WaitIdle waiting meanwhile.
        lock.unlock();
        deliver(event);
        lock.lock();
        busy = false;
        if (events.empty()) {
            hold.reset();  // after delivery, so whatever the callback posted is already queued
            idle.notify_all();
        }
    }
}

}  // namespace ctlbridge
