#pragma once
// Where the declaration window and its parts go, in pixels. Every fraction is of the
// client size and truncates toward zero, so the layout follows the window's size.
#include "platform/Canvas.h"
#include "platform/Window.h"

namespace declaration {

constexpr int kWindowWidth = 600;
constexpr int kWindowHeight = 550;

// Top-left corner of the 600 x 550 window centred on a screen of `screen` size; off
// screen (negative) when the screen is smaller than the window.
struct Origin {
    int x = 0;
    int y = 0;
};
Origin WindowOrigin(platform::Size screen);

platform::Rect TextFrame(platform::Size client);  // the frame drawn around the text
platform::Rect TextArea(platform::Size client);   // where the text lines go
platform::Rect AcceptButton(platform::Size client);
platform::Rect DenyButton(platform::Size client);
// The rectangle `margin` pixels larger on every side.
platform::Rect Grown(const platform::Rect& rect, int margin);

// Inside when left <= x <= right and top <= y <= bottom (edges count).
bool Inside(const platform::Rect& rect, int x, int y);

}  // namespace declaration
