/*
 * Shows the declaration as a blocking gate. Show first reads a stored answer and returns at once
 * when it is "Accept" or when nobody can answer; otherwise it starts RunThread and waits for it.
 * The thread creates the window and loops until closeRequested is set: it delivers pending
 * messages, paints when idle and pauses 10 ms each pass. CFrame forwards close and left-button
 * messages to its owner. The owner's press and release handlers hit-test the button rectangles
 * that the latest Paint stored.
 */
#include "update/app/DeclarationWindow.h"

#include <string>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Prompter.h"
#include "platform/WindowThread.h"
#include "platform/system/Profile.h"
#include "update/app/DeclarationLayout.h"
#include "update/app/DeclarationText.h"

namespace {

constexpr const char* kAnswerFile = "TervexWorks.ini";
constexpr const char* kAnswerSection = "TervexWorks";
constexpr const char* kAnswerKey = "Declaration and Disclaimer";
constexpr const char* kTitle = "Declaration and Disclaimer";
constexpr uint32_t kAnswerBufferSize = 256;
constexpr int kProgramIcon = 128;
constexpr uint32_t kPaintIntervalMs = 100;
constexpr uint32_t kPassPauseMs = 10;

constexpr platform::Color kWhite{255, 255, 255};
constexpr platform::Color kRed{255, 0, 0};
constexpr platform::Color kBlack{0, 0, 0};

// The mouse position of a button message: x in the low 16 bits, y in the high 16 bits,
// each a signed value (a release outside the window may lie left of or above it).
int PointX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
// Example: lParam 0xFFFB0010 gives x 16 and y -5, because the high half 0xFFFB read as int16_t is
// -5.
int PointY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

// Truncated to 32 bits. Differences such as Ticks() - lastPaint are taken in unsigned arithmetic,
// so they stay right when the counter wraps.
uint32_t Ticks() { return static_cast<uint32_t>(platform::Clock().NowMs()); }

}  // namespace

DeclarationWindow::DeclarationWindow() : hwnd(*this) {}

DeclarationWindow::~DeclarationWindow() { Release(); }

void DeclarationWindow::Reset() {
    closeRequested = false;
    accepted = false;
    acceptPressed = false;
    denyPressed = false;
    font.reset();
}

void DeclarationWindow::Show() {
    closeRequested = false;
    if (!font) font = std::make_unique<platform::FontSpec>(platform::FontSpec{"Arial", 16, 700});
    std::string answer;
    platform::ReadProfileString(kAnswerSection, kAnswerKey, "", answer, kAnswerBufferSize, kAnswerFile);
    // Only the exact stored text "Accept" skips the window; a stored "Deny" or any other value
    // shows it again.
    if (answer == "Accept") {
        accepted = true;
        return;
    }
    if (!platform::SomeoneCanAnswer()) {
        // Off screen the window would wait for an answer nobody can give.
        platform::DebugOutput("[TervexUpdate] Declaration not accepted: a display is needed to answer it.\r\n");
        return;
    }
    thread = std::thread([this] { RunThread(); });
    platform::AwaitThread(thread);
}

void DeclarationWindow::Release() {
    closeRequested = true;
    platform::AwaitThread(thread);
    font.reset();
}

void DeclarationWindow::RunThread() {
    platform::Size screen = platform::ScreenSize();
    screenWidth = screen.width;
    screenHeight = screen.height;
    declaration::Origin origin = declaration::WindowOrigin(screen);
    // If the window cannot be created, the thread ends at once with `accepted` still false.
    if (!hwnd.Create(kTitle, origin.x, origin.y, declaration::kWindowWidth, declaration::kWindowHeight)) return;
    hwnd.SetIcon(kProgramIcon);
    hwnd.SetTitle(kTitle);
    lastPaint = Ticks();
    while (!closeRequested) {
        // Input first; a picture only when nothing waited and 100 ms have passed.
        if (!platform::DeliverPending() && Ticks() - lastPaint >= kPaintIntervalMs) {
            Paint();
            lastPaint = Ticks();
        }
        platform::Clock().SleepMs(kPassPauseMs);
    }
    platform::DebugOutput("[TervexTester] ZORV Thread Exit\r\n");
    hwnd.Destroy();
}

void DeclarationWindow::Paint() {
    platform::Size client = hwnd.ClientSize();
    platform::CCanvas canvas(client.width, client.height);
    canvas.Fill(platform::Rect{0, 0, client.width, client.height}, kWhite);
    canvas.SetTextColor(kRed);
    canvas.SetFont(*font);
    canvas.Frame(declaration::TextFrame(client));
    canvas.DrawTextLines(declaration::TextArea(client), kDeclarationText);
    // The button rectangles are stored on every paint, so the mouse handlers test against the
    // layout last drawn. Before the first paint they keep their initial value.
    acceptRect = declaration::AcceptButton(client);
    denyRect = declaration::DenyButton(client);
    canvas.SetTextColor(kBlack);
    for (const auto& [rect, caption] : {std::pair{acceptRect, "Accept"}, std::pair{denyRect, "Deny"}}) {
        // The frame grown by 2 pixels, plus the inner one, gives each button a double border.
        canvas.Frame(declaration::Grown(rect, 2));
        canvas.Frame(rect);
        canvas.DrawTextCentred(rect, caption);
    }
    canvas.CopyTo(hwnd);
}

void DeclarationWindow::OnButtonDown(int x, int y) {
    acceptPressed = declaration::Inside(acceptRect, x, y);
    denyPressed = !acceptPressed && declaration::Inside(denyRect, x, y);
}

void DeclarationWindow::OnButtonUp(int x, int y) {
    // Press and release must fall in the same button. Pressing Accept and releasing over Deny does
    // nothing except clear both pressed flags, so a later release without a new press acts on
    // nothing.
    if (declaration::Inside(acceptRect, x, y) && acceptPressed) {
        Remember("Accept");
        accepted = true;
        closeRequested = true;
    }
    if (declaration::Inside(denyRect, x, y) && denyPressed) {
        Remember("Deny");
        closeRequested = true;
    }
    acceptPressed = false;
    denyPressed = false;
}

void DeclarationWindow::Remember(const char* answer) {
    // A failed write is not reported: the answer just given still counts for this start.
    platform::WriteProfileString(kAnswerSection, kAnswerKey, answer, kAnswerFile);
}

intptr_t DeclarationWindow::CFrame::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case platform::kCloseMessage:
        owner.closeRequested = true;
        break;
    case platform::kLeftButtonDown:
        owner.OnButtonDown(PointX(lParam), PointY(lParam));
        break;
    case platform::kLeftButtonUp:
        owner.OnButtonUp(PointX(lParam), PointY(lParam));
        break;
    default:
        break;
    }
    // Every message, handled or not, still goes to the base window. A close only sets the flag;
    // RunThread destroys the window after its loop ends.
    return CTopLevelWindow::OnMessage(message, wParam, lParam);
}
