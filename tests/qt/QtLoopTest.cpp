/*
 * Tests the platform event loop on top of Qt, with a CRecorder window that logs each message and
 * lets a test react. Timers and posts must arrive in real time, and message boxes must keep
 * messages flowing and answer from Qt clicks. A quit request must close an open box with its safe
 * answer, and a removal notice from another thread must wake the loop. The backend must pick the
 * offscreen platform only when no display is named.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/DeviceNotify.h"
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "tests/qt/QtStation.h"

using namespace platform;

namespace {

// Writes down what it gets and lets the test react.
class CRecorder : public CWindow {
public:
    // The message is recorded before react runs, so the reaction sees it counted.
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t) override {
        received.push_back({message, wParam});
        if (react) react(message, wParam);
        return 0;
    }
    std::vector<std::pair<uint32_t, uintptr_t>> received;
    std::function<void(uint32_t, uintptr_t)> react;
};

// Clicks a button of the message box that is open, once Qt shows it.
void AnswerBoxWith(QMessageBox::StandardButton button) {
    // The 50 ms delay lets MessageBox show its box, and the shot then runs inside the box's own
    // loop.
    QTimer::singleShot(50, [button] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) box->button(button)->click();
        }
    });
}

}  // namespace

TEST(QtLoop, TimersAndPostsRunOnQtsLoopInRealTime) {
    CRecorder window;
    uint64_t start = Clock().NowMs();
    window.StartTimer(4, 30);
    window.react = [&](uint32_t message, uintptr_t) {
        // The post arrives first, so the third message is the second tick, and quitting there
        // means at least 60 ms have passed.
        if (message == kTimerMessage && window.received.size() >= 3) RequestQuit(7);
    };
    window.Post(kUserMessage + 4);
    // RunLoop returns the code passed to RequestQuit.
    EXPECT_EQ(RunLoop(), 7);
    uint64_t elapsed = Clock().NowMs() - start;
    ASSERT_GE(window.received.size(), 3u);
    EXPECT_EQ(window.received[0], (std::pair<uint32_t, uintptr_t>{kUserMessage + 4, 0}));
    EXPECT_EQ(window.received[1].first, kTimerMessage);
    EXPECT_GE(elapsed, 60u);  // two ticks of 30 ms
    window.StopTimer(4);
}

TEST(QtLoop, MessageBoxKeepsMessagesFlowingAndAnswers) {
    CRecorder window;
    window.StartTimer(1, 20);
    window.Post(kUserMessage + 1);
    AnswerBoxWith(QMessageBox::Yes);
    int answer = MessageBox(&window, "Overwrite?", "TervexUpdate", BoxIcon::Warning, BoxButtons::YesNo);
    window.StopTimer(1);
    EXPECT_EQ(answer, IDYES);
    ASSERT_FALSE(window.received.empty());
    EXPECT_EQ(window.received[0].first, kUserMessage + 1);
    // The timer runs while the box is open, so at least one tick shows the box does not stop
    // delivery.
    EXPECT_GE(std::count_if(window.received.begin(), window.received.end(),
                            [](const auto& r) { return r.first == kTimerMessage; }),
              1);
}

TEST(QtLoop, QuitRequestUnderAMessageBoxClosesItWithTheSafeAnswer) {
    CRecorder window;
    window.StartTimer(2, 20);
    window.react = [](uint32_t message, uintptr_t) {
        // The first tick asks to quit while the box is still open.
        if (message == kTimerMessage) RequestQuit(0);
    };
    EXPECT_EQ(MessageBox(&window, "Delete?", "TervexUpdate", BoxIcon::Warning, BoxButtons::YesNo), IDNO);
    // The box answers IDNO and leaves the request pending; TakeQuitCode takes it back with its
    // code, 0.
    EXPECT_EQ(TakeQuitCode(), 0);
    for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<QMessageBox*>(widget) && widget->isVisible());
    window.StopTimer(2);
}

TEST(QtLoop, RemovalNoticeFromAnotherThreadWakesTheLoop) {
    CRecorder window;
    uintptr_t registration = RegisterHandleNotice(&window, 0x42);
    // A registration of 0 would mean the window is not tied to the handle.
    ASSERT_NE(registration, 0u);
    std::thread library([] { NotifyHandleRemoved(0x42); });
    // Done means the predicate became true before the deadline, 5 s from now.
    EXPECT_EQ(RunLoopUntil([&] { return !window.received.empty(); }, Clock().NowMs() + 5000), LoopEnd::Done);
    library.join();
    ASSERT_EQ(window.received.size(), 1u);
    // One notice arrives as kDeviceChangeMessage, with kDeviceRemoveComplete in wParam.
    EXPECT_EQ(window.received[0], (std::pair<uint32_t, uintptr_t>{kDeviceChangeMessage, kDeviceRemoveComplete}));
    UnregisterHandleNotice(registration);
}

TEST(QtBackend, RunsOffScreenOnlyWithoutADisplay) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* platform;
        const char* chosen;
    };
    // Empty display variables count as unset. An explicit QT_QPA_PLATFORM is kept, and with a
    // display named and no platform the variable stays unset.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "offscreen"},
        {"", "", nullptr, "offscreen"},
        {":0", nullptr, nullptr, nullptr},
        {nullptr, "wayland-0", nullptr, nullptr},
        {nullptr, nullptr, "xcb", "xcb"},
    };
    auto set = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    for (const Case& c : cases) {
        set("DISPLAY", c.display);
        set("WAYLAND_DISPLAY", c.wayland);
        set("QT_QPA_PLATFORM", c.platform);
        qt::ChooseOffscreenWithoutDisplay();
        const char* chosen = std::getenv("QT_QPA_PLATFORM");
        // "(none)" stands for an unset variable, so both sides compare as strings.
        EXPECT_EQ(chosen ? std::string(chosen) : std::string("(none)"), c.chosen ? c.chosen : "(none)");
    }
    set("QT_QPA_PLATFORM", "offscreen");
}
