#pragma once
// A plain top-level window (not a dialog) with a caption and close box, placed in
// pixels. It paints itself by copying a canvas and receives mouse buttons and close.
#include <string>

#include "platform/Window.h"

namespace platform {

// The primary screen's size in pixels.
Size ScreenSize();

class CTopLevelWindow : public CWindow {
public:
    ~CTopLevelWindow() override;
    // Shows the window at (x, y) with an outer size of width x height pixels. Returns 1,
    // or 0 when the backend cannot make the window.
    int Create(const std::string& title, int x, int y, int width, int height);
    void Destroy();
    int X() const { return x; }
    int Y() const { return y; }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    int x = 0, y = 0, width = 0, height = 0;
};

}  // namespace platform
