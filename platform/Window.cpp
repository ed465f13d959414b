/*
 * Each window registers with the queue on construction and unregisters on destruction, so posts
 * and timers are accepted only while the object exists. Property setters store their value locally
 * and tell the backend only once the window is created. MarkCreated is the single place where the
 * backend learns that a window is destroyed.
 */
#include "platform/Window.h"

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"

namespace platform {

CWindow::CWindow() { queue::RegisterWindow(this); }

CWindow::~CWindow() {
    // Runs in the base destructor, after the derived parts are gone; the backend is told only if
    // the window is still created.
    MarkCreated(false);
    queue::UnregisterWindow(this);
}

intptr_t CWindow::OnMessage(uint32_t, uintptr_t, intptr_t) { return 0; }

bool CWindow::PreTranslateKeyDown(const KeyPress&) { return false; }

int CWindow::Post(uint32_t message) { return queue::PostMessage(this, message) ? 1 : 0; }

// The pause uses the process clock, so on the headless backend it moves virtual time 10 ms ahead
// instead of blocking.
int CWindow::PostWithRetry(uint32_t message) {
    if (Post(message)) return 1;
    Clock().SleepMs(10);
    return Post(message);
}

void CWindow::StartTimer(uint32_t id, uint32_t intervalMs) { queue::StartTimer(this, id, intervalMs); }

void CWindow::StopTimer(uint32_t id) { queue::StopTimer(this, id); }

bool CWindow::TimerRunning(uint32_t id) const { return queue::TimerRunning(this, id); }

void CWindow::SetTitle(const std::string& newTitle) {
    title = newTitle;
    if (created) Backend().WindowChanged(*this);
}

void CWindow::SetIcon(int resourceId) {
    iconId = resourceId;
    if (created) Backend().WindowChanged(*this);
}

void CWindow::SetTopMost(bool on) {
    topMost = on;
    if (created) Backend().WindowChanged(*this);
}

void CWindow::AppendSystemMenuItem(uint32_t commandId, const std::string& text) {
    systemMenu.push_back(SystemMenuItem{commandId, text});
    if (created) Backend().WindowChanged(*this);
}

void CWindow::RepaintNow() {
    if (created) Backend().RepaintNow(*this);
}

// An uncreated window reports 0 x 0 without asking the backend.
Size CWindow::ClientSize() const { return created ? Backend().ClientSize(*this) : Size{}; }

void CWindow::MarkCreated(bool on) {
    // The backend hears only on a change from created to not created, so Destroy followed by the
    // destructor notifies it once.
    if (created && !on) Backend().WindowDestroyed(*this);
    created = on;
}

void DeliverKeyDown(CWindow& window, const KeyPress& key) {
    // The key code travels as wParam and lParam stays 0; the modifier flags reach only the hook.
    if (!window.PreTranslateKeyDown(key)) window.OnMessage(kKeyDownMessage, static_cast<uintptr_t>(key.key), 0);
}

bool PostToWindow(CWindow* window, std::function<void()> work) {
    return queue::PostWindowTask(window, std::move(work));
}

}  // namespace platform
