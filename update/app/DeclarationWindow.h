#pragma once
// The declaration and disclaimer the user accepts before the update tool starts. It is a
// plain top-level window on a thread of its own with its own loop; it paints itself from
// an off-screen picture at most every 100 ms and offers two painted buttons, Accept and
// Deny, that act only when pressed and released inside the same button. An acceptance
// is remembered in "TervexWorks.ini" in the per-user folder, so later starts skip it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/Canvas.h"
#include "platform/TopLevelWindow.h"

class DeclarationWindow {
public:
    DeclarationWindow();
    ~DeclarationWindow();
    DeclarationWindow(const DeclarationWindow&) = delete;
    DeclarationWindow& operator=(const DeclarationWindow&) = delete;

    // Clears the flags and the font; called once before Show.
    void Reset();
    // Returns at once with `accepted` set when an acceptance was remembered, and at once
    // without it when nobody can answer (off screen); otherwise shows the window and
    // returns when its thread has ended.
    void Show();
    // Ends the window if it still runs, waits for its thread and frees the font.
    void Release();

    // The window the thread shows (tests drive it through the backend).
    platform::CTopLevelWindow& Window() { return hwnd; }

    std::atomic<bool> closeRequested{false};
    bool accepted = false;
    bool acceptPressed = false;
    bool denyPressed = false;
    platform::Rect acceptRect;
    platform::Rect denyRect;
    std::unique_ptr<platform::FontSpec> font;
    std::thread thread;
    int screenWidth = 0;
    int screenHeight = 0;
    uint32_t lastPaint = 0;

private:
    class CFrame : public platform::CTopLevelWindow {
    public:
        explicit CFrame(DeclarationWindow& owner) : owner(owner) {}
        intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    private:
        DeclarationWindow& owner;
    };

    void RunThread();
    void Paint();
    void OnButtonDown(int x, int y);
    void OnButtonUp(int x, int y);
    void Remember(const char* answer);

    CFrame hwnd;
};
