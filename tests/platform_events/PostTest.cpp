/*
 * Tests posting and timers on the headless backend. PostWithRetry tries once more after 10 ms of
 * virtual time if the first post fails. Posting to a destroyed window fails, and its queued
 * messages and timers go with it. Posts from several threads keep each thread's own order.
 * Starting a timer with an existing id replaces it from now, and StopTimer ends it. CProbe records
 * every delivery so the tests can compare full sequences.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/MessageQueue.h"
#include "platform/headless/Headless.h"
#include "tests/platform_events/Probe.h"

using namespace platform;

namespace {
constexpr uint32_t kStep = kUserMessage + 4;
}

TEST(Post, RetryAfterTenMillisecondsWhenTheFirstPostFails) {
    struct Case {
        int failing;
        size_t delivered;
        uint64_t waitedMs;
    };
    // Each case gives the failures to inject, the posts delivered and the virtual wait. One
    // failure means a 10 ms wait and then a successful retry. Two failures make the single retry
    // fail as well, so nothing is delivered.
    for (Case c : {Case{0, 1, 0}, Case{1, 1, 10}, Case{2, 0, 10}}) {
        SCOPED_TRACE(c.failing);
        headless::CHeadlessBackend backend;
        CProbe page;
        backend.FailNextPosts(c.failing);
        EXPECT_EQ(page.PostWithRetry(kStep), static_cast<int>(c.delivered));
        EXPECT_EQ(backend.VirtualClock().NowMs(), c.waitedMs);
        backend.Drain();
        EXPECT_EQ(page.Count(kStep), c.delivered);
    }
}

TEST(Post, FailsForAGoneWindowAndDropsWhatWasQueuedForIt) {
    headless::CHeadlessBackend backend;
    CProbe survivor;
    auto page = std::make_unique<CProbe>();
    CWindow* gone = page.get();
    // A queued post and a 3000 ms timer, both of which must disappear with the window.
    EXPECT_EQ(page->Post(kStep), 1);
    page->StartTimer(3, 3000);
    page.reset();
    // Posting to the address of a destroyed window returns false instead of queuing.
    EXPECT_FALSE(queue::PostMessage(gone, kStep));  // a thread that still holds the address
    survivor.Post(kStep);
    // This runs well past the dead timer's 3000 ms, and only the survivor's own post arrives.
    backend.RunFor(10000);
    EXPECT_EQ(survivor.received.size(), 1u);
}

TEST(Post, PostsFromSeveralThreadsKeepEachThreadsOrder) {
    headless::CHeadlessBackend backend;
    CProbe dialog;
    auto poster = [&dialog](uint32_t base) {
        // Each thread posts 200 consecutive ids counting up from its own base.
        for (uint32_t i = 0; i < 200; ++i) dialog.Post(base + i);
    };
    std::thread a(poster, 0x1000), b(poster, 0x2000);
    a.join();
    b.join();
    backend.Drain();

    ASSERT_EQ(dialog.received.size(), 400u);
    uint32_t nextA = 0x1000, nextB = 0x2000;
    for (const Received& r : dialog.received) {
        // The two threads may interleave freely, but each one's ids must arrive in the order it
        // posted them.
        if (r.message < 0x2000) EXPECT_EQ(r.message, nextA++);
        else EXPECT_EQ(r.message, nextB++);
    }
}

TEST(Timer, SameIdRestartsWithTheNewIntervalAndStopEndsIt) {
    headless::CHeadlessBackend backend;
    CProbe page;
    page.StartTimer(1, 1000);
    backend.RunFor(500);
    page.StartTimer(1, 300);  // replaces, counted from now
    EXPECT_TRUE(page.TimerRunning(1));
    backend.RunFor(700);
    // The restart at 500 with a 300 ms interval gives ticks at 800 and 1100. The first timer's
    // 1000 ms tick never comes.
    EXPECT_EQ(page.received, (std::vector<Received>{{kTimerMessage, 1, 800}, {kTimerMessage, 1, 1100}}));

    // On each tick, the timer whose id arrived in wParam is stopped.
    page.reaction = [&](uint32_t, uintptr_t id, intptr_t) { page.StopTimer(static_cast<uint32_t>(id)); };
    page.StartTimer(3, 3000);
    backend.RunFor(20000);
    EXPECT_EQ(page.Count(kTimerMessage), 4u);  // timer 1 and 3 each once more, then stopped
    EXPECT_FALSE(page.TimerRunning(1));
    EXPECT_FALSE(page.TimerRunning(3));
    page.StopTimer(9);  // never started: ignored
}
