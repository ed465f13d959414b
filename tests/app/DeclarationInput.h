#pragma once
// Drives the declaration window from another thread while Show blocks the test: waits
// until the window has painted once (its buttons exist only from the first paint on),
// then queues mouse buttons and closes for it in order.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/WindowThread.h"
#include "platform/headless/Headless.h"
#include "update/app/DeclarationLayout.h"
#include "update/app/DeclarationWindow.h"

struct DeclarationInput {
    enum Kind { Down, Up, Close } kind;
    int x = 0;
    int y = 0;
};

// Centre of a rectangle.
inline DeclarationInput At(DeclarationInput::Kind kind, const platform::Rect& rect) {
    return DeclarationInput{kind, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

class CDeclarationUser {
public:
    // The first paint comes 100 ms after the window is shown; only the window's thread
    // moves the virtual clock meanwhile, so at 150 ms the buttons are in place.
    static constexpr uint64_t kAfterFirstPaintMs = 150;

    CDeclarationUser(platform::headless::CHeadlessBackend& backend, DeclarationWindow& window,
                     std::vector<DeclarationInput> inputs, uint64_t startMs = kAfterFirstPaintMs)
        : user([this, &backend, &window, inputs, startMs] {
              while (platform::Clock().NowMs() < startMs) {
                  if (stop) return;  // the window went before the user could act
                  std::this_thread::yield();
              }
              for (const DeclarationInput& input : inputs) {
                  if (input.kind == DeclarationInput::Close) backend.Close(window.Window());
                  else backend.MouseButton(window.Window(), input.kind == DeclarationInput::Down, input.x, input.y);
              }
          }) {}

    // Call once Show has returned: ends the user and takes back whatever input the
    // window did not take, so nothing reaches a later window.
    void Finish() {
        stop = true;
        if (user.joinable()) user.join();
        while (platform::DeliverPending()) {
        }
    }
    ~CDeclarationUser() { Finish(); }

private:
    std::atomic<bool> stop{false};
    std::thread user;
};
