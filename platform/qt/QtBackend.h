#pragma once
// The backend with real windows: Qt 6 Widgets on the process's main thread. The
// platform loop runs on Qt's event loop in real time; dialogs and sheets are built from
// their templates, plain windows may belong to another thread (their input is queued
// for that thread's loop, their pictures carried to the screen). Without a display the
// windows are made off screen with the same behaviour, so unattended runs and CI work.
//
// Constructing it makes the application object (on the calling thread, which must be
// the main thread) and installs the backend; destroying it restores the built-in one.
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Backend.h"
#include "platform/qt/DialogBuilder.h"
#include "platform/qt/QtPrompter.h"

class QApplication;
class QTabWidget;

namespace platform::qt {

class CWindowFrame;

// Chooses the off-screen platform when neither an X nor a Wayland display is set and
// no platform was asked for. Called by the constructor before Qt starts.
void ChooseOffscreenWithoutDisplay();

class CQtBackend : public IBackend {
public:
    CQtBackend(int& argc, char** argv);
    ~CQtBackend() override;

    // Tests that click the windows themselves play the person an off-screen run lacks.
    void SetSomeoneCanAnswer(bool answers) { someoneAnswers = answers; }
    // A picture of the window as it is on screen (dialogs, sheets, plain windows).
    QImage Grab(const CWindow& window);
    // The widget of a window's control, or of the window itself for controlId 0.
    QWidget* Widget(const CWindow& window, int controlId = 0);

    bool WaitForWork(std::optional<uint64_t> deadlineMs) override;
    void Wake() override;
    void DialogCreated(CDialog& dialog) override;
    void SheetCreated(CPropertySheet& sheet) override;
    int TopLevelCreated(CTopLevelWindow& window) override;
    void WindowDestroyed(CWindow& window) override;
    void WindowChanged(CWindow& window) override;
    void ControlChanged(CDialog& dialog, int controlId) override;
    void RepaintNow(CWindow& window) override;
    Size ClientSize(const CWindow& window) override;
    Size ControlClientSize(const CDialog& dialog, int controlId) override;
    Size ScreenSize() override;
    void Present(CWindow& window, int controlId, const CCanvas& canvas) override;
    void SetWaitCursor(bool shown) override;
    IPrompter& Prompter() override { return prompter; }
    bool SomeoneCanAnswer() override { return someoneAnswers; }

private:
    struct Entry {
        QPointer<CWindowFrame> frame;  // own top-level widget; none for a sheet's page
        QPointer<QTabWidget> tabs;     // a sheet's pages
        DialogWidgets dialog;          // dialogs and pages
    };

    void KeepScreenAlive(const std::function<bool()>& ended);
    Entry* Find(const CWindow* window);
    QWidget* Shown(const CWindow& window);
    void ShowCentred(QWidget* frame);

    int argc;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QTimer> deadlineTimer;
    CQtPrompter prompter;
    std::atomic<bool> someoneAnswers{true};
    std::map<const CWindow*, Entry> entries;  // GUI thread only
    std::atomic<bool> wakePending{false};
    std::mutex wakeMutex;
    std::condition_variable woken;
};

}  // namespace platform::qt
