#pragma once
// The library thread: events from the transport are queued here and delivered one at a
// time, in arrival order, to the registrations of their handle. While events wait, the
// platform loop is told that work is pending, so a virtual clock does not run past them.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/EventLoop.h"
#include "simulator/Protocol.h"

namespace ctlbridge {

class CDispatcher {
public:
    explicit CDispatcher(std::function<void(const sim::Event&)> deliver);
    ~CDispatcher();

    void Queue(const sim::Event& event);
    void WaitIdle();

private:
    void Run();

    std::function<void(const sim::Event&)> deliver;
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<sim::Event> events;
    bool busy = false;
    bool stopping = false;
    std::unique_ptr<platform::CPendingWork> hold;
    std::thread thread;
};

}  // namespace ctlbridge
