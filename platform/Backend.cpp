/*
 * Holds the process backend. SetBackend stores a pointer atomically, and Backend returns that
 * pointer or, when none is installed, a built-in backend. The built-in one shows nothing and
 * answers every prompt with SafeAnswer of its buttons. Its WaitForWork blocks on a condition
 * variable until Wake or the deadline.
 */
#include "platform/Backend.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/Clock.h"

namespace platform {
namespace {

// Without a backend: no windows, real waiting, nobody to answer.
class CBuiltinBackend : public IBackend, public IPrompter {
public:
    // Waits in real time for the span from the clock's now to the deadline, and a deadline already
    // past gives a zero wait. A Wake made before the wait starts makes it return at once. The flag
    // is cleared even after a timeout, and the result is always true.
    bool WaitForWork(std::optional<uint64_t> deadlineMs) override {
        std::unique_lock<std::mutex> lock(mutex);
        if (deadlineMs) {
            uint64_t now = Clock().NowMs();
            auto wait = std::chrono::milliseconds(*deadlineMs > now ? *deadlineMs - now : 0);
            woken.wait_for(lock, wait, [this] { return wakePending; });
        } else {
            woken.wait(lock, [this] { return wakePending; });
        }
        wakePending = false;
        return true;
    }
    void Wake() override {
        std::lock_guard<std::mutex> lock(mutex);
        wakePending = true;
        woken.notify_all();
    }
    void DialogCreated(CDialog&) override {}
    void SheetCreated(CPropertySheet&) override {}
    int TopLevelCreated(CTopLevelWindow&) override { return 0; }
    void WindowDestroyed(CWindow&) override {}
    void WindowChanged(CWindow&) override {}
    void ControlChanged(CDialog&, int) override {}
    void RepaintNow(CWindow&) override {}
    Size ClientSize(const CWindow&) override { return {}; }
    Size ControlClientSize(const CDialog&, int) override { return {}; }
    Size ScreenSize() override { return {}; }
    void Present(CWindow&, int, const CCanvas&) override {}
    void SetWaitCursor(bool) override {}
    IPrompter& Prompter() override { return *this; }
    bool SomeoneCanAnswer() override { return false; }
    int Ask(const MessageBoxRequest& request) override { return SafeAnswer(request.buttons); }
    std::optional<std::string> ChooseFile(const OpenFileRequest&) override { return std::nullopt; }

private:
    std::mutex mutex;
    std::condition_variable woken;
    bool wakePending = false;
};

CBuiltinBackend builtin;
// Read by any thread without the mutex; the pointed-to backend is not owned.
std::atomic<IBackend*> installed{nullptr};

}  // namespace

void SetBackend(IBackend* backend) { installed.store(backend); }

IBackend& Backend() {
    IBackend* backend = installed.load();
    return backend ? *backend : builtin;
}

}  // namespace platform
