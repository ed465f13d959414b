/*
 * Turns a screen or client size into pixel rectangles by integer division. A 1920 x 1080 screen
 * puts the window's origin at (660, 265). A 500 x 450 client gives the text area {20, 18, 480,
 * 378}, Accept {80, 396, 160, 432} and Deny {340, 396, 420, 432}. The text frame is the text area
 * grown by 3 pixels at top and bottom only.
 */
#include "update/app/DeclarationLayout.h"

namespace declaration {

Origin WindowOrigin(platform::Size screen) {
    return Origin{screen.width / 2 - kWindowWidth / 2, screen.height / 2 - kWindowHeight / 2};
}

platform::Rect TextFrame(platform::Size client) {
    int w = client.width, h = client.height;
    return platform::Rect{w / 25, h / 25 - 3, 24 * w / 25, 21 * h / 25 + 3};
}

platform::Rect TextArea(platform::Size client) {
    int w = client.width, h = client.height;
    return platform::Rect{w / 25, h / 25, 24 * w / 25, 21 * h / 25};
}

platform::Rect AcceptButton(platform::Size client) {
    int w = client.width, h = client.height;
    return platform::Rect{4 * w / 25, 22 * h / 25, 8 * w / 25, 24 * h / 25};
}

platform::Rect DenyButton(platform::Size client) {
    int w = client.width, h = client.height;
    return platform::Rect{17 * w / 25, 22 * h / 25, 21 * w / 25, 24 * h / 25};
}

platform::Rect Grown(const platform::Rect& rect, int margin) {
    return platform::Rect{rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};
}

bool Inside(const platform::Rect& rect, int x, int y) {
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

}  // namespace declaration
