/*
 * Tests the headless backend's virtual clock. Timers fire on virtual time, so a two-minute run
 * finishes at once. A SleepMs inside a handler moves the clock forward but delivers nothing until
 * the handler returns. A CPendingWork held by another thread keeps the idle loop from jumping
 * ahead to the next timer. Drain delivers posts from other threads without moving the clock. Each
 * test builds its own backend and CProbe windows, which record the virtual time each message
 * arrives.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/EventLoop.h"
#include "platform/headless/Headless.h"
#include "tests/platform_events/Probe.h"

using namespace platform;

namespace {
// A message id of its own beside kUserMessage, posted as a report by the page or by another
// thread.
constexpr uint32_t kReport = kUserMessage + 0x202;
}

TEST(VirtualClock, SixtyOneTicksOfASecondTimerRunOnVirtualTime) {
    headless::CHeadlessBackend backend;
    CProbe page;
    page.StartTimer(2, 1000);
    page.reaction = [&](uint32_t, uintptr_t, intptr_t) {
        // The probe records a message before it runs the reaction, so Count already includes the
        // current tick, and the 61st tick stops timer 2.
        if (page.Count(kTimerMessage) == 61) page.StopTimer(2);
    };
    // With no timer left after 61000 ms, the clock still ends at exactly 120000, as the last
    // expectation checks.
    backend.RunFor(120000);

    EXPECT_EQ(page.Count(kTimerMessage), 61u);
    EXPECT_EQ(page.received.back().atMs, 61000u);
    EXPECT_EQ(backend.VirtualClock().NowMs(), 120000u);
}

TEST(VirtualClock, APauseInsideAStepAdvancesTimeWithoutDelivering) {
    headless::CHeadlessBackend backend;
    CProbe page;
    page.StartTimer(4, 200);
    uint64_t afterPause = 0;
    page.reaction = [&](uint32_t message, uintptr_t, intptr_t) {
        if (message != kUserMessage) return;
        page.Post(kReport);
        // Five 200 ms timer periods and the report fall inside this pause, yet the size check
        // shows that nothing is delivered while the handler is still running.
        Clock().SleepMs(1000);  // several timer periods and a posted message wait meanwhile
        afterPause = Clock().NowMs();
        EXPECT_EQ(page.received.size(), 1u);
    };
    page.Post(kUserMessage);
    backend.RunUntil([&] { return page.Count(kTimerMessage) > 0; }, 5000);

    EXPECT_EQ(afterPause, 1000u);
    ASSERT_EQ(page.received.size(), 3u);
    EXPECT_EQ(page.received[1], (Received{kReport, 0, 1000}));
    EXPECT_EQ(page.received[2], (Received{kTimerMessage, 4, 1000}));  // one overdue tick, not five
}

TEST(VirtualClock, IdleLoopWaitsForPendingWorkOfAnotherThreadInsteadOfJumping) {
    headless::CHeadlessBackend backend;
    CProbe dialog;
    dialog.StartTimer(0, 100);
    std::thread library;
    {
        // While this object lives, the idle loop must wait rather than jump to the 100 ms tick; it
        // moves into the thread and is released only after the post.
        auto hold = std::make_unique<CPendingWork>();
        library = std::thread([&dialog, hold = std::move(hold)]() mutable {
            // A real 30 ms wait: without the hold, the loop would jump to 100 ms first and deliver
            // the timer message before the report.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            dialog.Post(kReport);
            hold.reset();
        });
    }
    backend.RunUntil([&] { return dialog.Count(kReport) == 1; }, 1000);
    library.join();

    // The report arrived before the clock jumped to the first tick.
    ASSERT_FALSE(dialog.received.empty());
    EXPECT_EQ(dialog.received[0], (Received{kReport, 0, 0}));
    EXPECT_EQ(dialog.Count(kTimerMessage), 0u);
}

TEST(VirtualClock, DrainDeliversWhatOtherThreadsPostWithoutMovingTheClock) {
    headless::CHeadlessBackend backend;
    CProbe dialog;
    dialog.StartTimer(0, 100);
    std::thread library([&dialog, hold = std::make_unique<CPendingWork>()]() mutable {
        for (int i = 0; i < 50; ++i) dialog.Post(kReport);
        hold.reset();
    });
    // Drain waits for the hold to end and delivers all 50 posts, but it never advances time, so
    // the 100 ms timer never becomes due.
    backend.Drain();
    library.join();

    EXPECT_EQ(dialog.Count(kReport), 50u);
    EXPECT_EQ(dialog.Count(kTimerMessage), 0u);
    EXPECT_EQ(backend.VirtualClock().NowMs(), 0u);
}
