/*
 * Tests the event loop's ordering and ending rules on virtual time. Posted messages go first-in,
 * first-out across windows and are delivered before any overdue timer. Timers that are due
 * together tick in the order they were started, and a late timer ticks once, then waits a full
 * interval. A requested quit code ends the outermost loop, unwinding any nested loop such as the
 * one inside a message box. Meanwhile, timers and posts keep flowing while a box is open. A loop
 * with nothing left to wait for reports a stall instead of blocking.
 */
#include <gtest/gtest.h>

#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "platform/headless/Headless.h"
#include "tests/platform_events/Probe.h"

using namespace platform;

namespace {
// Two message ids offset from kUserMessage, used as step and failure signals.
constexpr uint32_t kStep = kUserMessage + 4;
constexpr uint32_t kFailed = kUserMessage + 1;
}  // namespace

TEST(Loop, DeliversPostsInOrderAcrossWindowsBeforeDueTimers) {
    headless::CHeadlessBackend backend;
    CProbe first, second;
    first.StartTimer(7, 100);
    backend.VirtualClock().SleepMs(150);  // the timer is overdue, yet posts go first
    first.Post(kStep);
    second.Post(kFailed);
    first.Post(kFailed);
    // Runs from 150 to 200 ms. After the late tick at 150, the next tick is due at 250, so only
    // one tick arrives.
    backend.RunFor(50);

    ASSERT_EQ(first.received.size(), 3u);
    EXPECT_EQ(first.received[0], (Received{kStep, 0, 150}));
    EXPECT_EQ(first.received[1], (Received{kFailed, 0, 150}));
    // Timer id 7 comes in wParam, after all three posts even though it was due at 100.
    EXPECT_EQ(first.received[2], (Received{kTimerMessage, 7, 150}));
    ASSERT_EQ(second.received.size(), 1u);
    EXPECT_EQ(second.received[0].message, kFailed);
}

TEST(Loop, TimersDueTogetherTickInStartOrderAndLateTicksAreNotRepeated) {
    headless::CHeadlessBackend backend;
    CProbe window;
    window.StartTimer(2, 1000);
    window.StartTimer(1, 1000);
    window.reaction = [&](uint32_t, uintptr_t, intptr_t) {
        // Only the first delivery, timer 2's tick at 1000, stalls the clock, moving it to 3500.
        if (window.received.size() == 1) backend.VirtualClock().SleepMs(2500);  // a slow step
    };
    backend.RunFor(1000);
    // Both were late after the slow step: one tick each, then a full interval from then.
    EXPECT_EQ(window.received, (std::vector<Received>{
                                   {kTimerMessage, 2, 1000}, {kTimerMessage, 1, 3500}, {kTimerMessage, 2, 3500}}));
    // From 3500, the next full interval ends at 4500, and the ticks come again in start order: 2,
    // then 1.
    backend.RunFor(1000);
    ASSERT_EQ(window.received.size(), 5u);
    EXPECT_EQ(window.received[3], (Received{kTimerMessage, 2, 4500}));
    EXPECT_EQ(window.received[4], (Received{kTimerMessage, 1, 4500}));
}

TEST(Loop, QuitCodeEndsTheOutermostLoopAlsoWhenRequestedBeforeIt) {
    headless::CHeadlessBackend backend;
    // A quit requested before any loop runs makes RunLoop return at once with that code and clears
    // the pending state.
    RequestQuit(1);
    EXPECT_EQ(RunLoop(), 1);
    EXPECT_FALSE(PendingQuit());

    CProbe window;
    window.StartTimer(1, 1000);
    window.reaction = [](uint32_t message, uintptr_t, intptr_t) {
        if (message == kTimerMessage) RequestQuit(0);
    };
    // The first tick at 1000 ms requests quit code 0, which ends this loop.
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(backend.VirtualClock().NowMs(), 1000u);
}

TEST(Loop, QuitInsideANestedLoopUnwindsEveryLoop) {
    headless::CHeadlessBackend backend;
    CProbe window;
    LoopEnd inner = LoopEnd::Done;
    window.reaction = [&](uint32_t message, uintptr_t, intptr_t) {
        if (message == kStep) {
            window.Post(kFailed);
            // Inside this nested loop, which never meets its condition, the kFailed posted just
            // before is delivered. Its quit ends this loop with Quit, and then the outer loop with
            // 5.
            inner = RunLoopUntil([] { return false; });
        }
        if (message == kFailed) RequestQuit(5);
    };
    window.Post(kStep);
    EXPECT_EQ(RunLoop(), 5);
    EXPECT_EQ(inner, LoopEnd::Quit);
    EXPECT_EQ(LoopDepth(), 0);
}

TEST(Loop, AnOpenMessageBoxKeepsTimersAndPostsFlowing) {
    headless::CHeadlessBackend backend;
    // Per the expectations, the scripted OK comes back at 2500 ms of virtual time, and the timer
    // keeps ticking meanwhile.
    backend.ScriptedPrompter().Script(headless::Answer{IDOK, {}, 0, 2500});
    CProbe page;
    page.StartTimer(4, 1000);
    int answer = 0;
    page.reaction = [&](uint32_t message, uintptr_t, intptr_t) {
        if (message == kStep) {
            page.Post(kFailed);  // handled while the box is still open
            // The handler waits here, but the box's own loop delivers kFailed and the ticks at
            // 1000 and 2000.
            answer = MessageBox(&page, "Wait Erase PnP timeout!\r\nPlease try again.", "Error!", BoxIcon::Warning);
            page.Post(kUserMessage);  // after the box
        }
    };
    page.Post(kStep);
    backend.RunUntil([&] { return page.Count(kUserMessage) == 1; }, 10000);

    EXPECT_EQ(answer, IDOK);
    std::vector<uint32_t> order;
    for (const Received& r : page.received) order.push_back(r.message);
    EXPECT_EQ(order, (std::vector<uint32_t>{kStep, kFailed, kTimerMessage, kTimerMessage, kUserMessage}));
    EXPECT_EQ(backend.VirtualClock().NowMs(), 2500u);
}

TEST(Loop, HeadlessLoopWithNothingToWaitForReportsAStall) {
    headless::CHeadlessBackend backend;
    // No posts, timers or pending work are left, so both loop forms report a stall.
    EXPECT_EQ(RunLoop(), kLoopStalled);
    EXPECT_EQ(RunLoopUntil([] { return false; }), LoopEnd::Stalled);
}
