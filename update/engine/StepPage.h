#pragma once
// What the update steps may ask of the page that runs them: its texts put on show, the
// owner of their message boxes, its progress bars and buttons, its timers, the next page
// message, and letting the controller go. The update page is the one implementation;
// the steps never see its controls or message numbers.
#include <string>

namespace platform {
class CWindow;
}

namespace engine {

class IStepPage {
public:
    enum class Bar { Erase, Download, Wait };
    enum class Button { LoadImage, Go };
    enum class Timer { EraseWait, DownloadWait, DevicePoll };

    // The owner of the steps' message boxes and file dialog.
    virtual platform::CWindow* BoxOwner() = 0;
    // Pushes the page's texts to the controls.
    virtual void ShowTexts() = 0;
    // A new status line shown at once, banner included, for steps that hold the loop.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void RepaintPage() = 0;
    virtual void SetBarRange(Bar bar, int low, int high) = 0;
    virtual void SetBarPos(Bar bar, int position) = 0;
    virtual void SetBarStep(Bar bar, int step) = 0;
    virtual void EnableButton(Button button, bool enabled) = 0;
    // Each timer runs at its own interval: the waits every second, the poll every 3 s.
    virtual void StartStepTimer(Timer timer) = 0;
    virtual void StopStepTimer(Timer timer) = 0;
    // WM_UPDATE_STEP and WM_UPDATE_FAILED.
    virtual void PostNextStep() = 0;
    virtual void ReportFailure() = 0;
    // Closes and forgets the controller, its texts reset.
    virtual void ForgetDevice() = 0;
    // The open controller's removal notices are not wanted any more.
    virtual void StopRemovalNotices() = 0;

protected:
    ~IStepPage() = default;
};

}  // namespace engine
