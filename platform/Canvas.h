#pragma once
// Off-screen drawing. A canvas records drawing calls in order; copying it to a window
// hands the record to the backend, which renders it (Qt) or keeps it for tests (headless).
// So a test asserts what a panel shows call by call, and both backends draw the same.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace platform {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct Color {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Color&) const = default;
};

struct FontSpec {
    std::string face;
    int height = 0;  // logical units (pixels)
    int weight = 400;  // 700 is bold
    bool operator==(const FontSpec&) const = default;
};

enum class DrawOp {
    Fill,             // rect filled with color
    Frame,            // rectangle with the default pen (black, 1 pixel) and brush (white)
    TextColor,        // color for later text
    TextBackground,   // color behind later text
    Font,             // font for later text
    TextCentred,      // text on one line, centred both ways in rect
    TextLines,        // text broken only at its line breaks, each line centred, clipped to rect
};

struct DrawCall {
    DrawOp op = DrawOp::Fill;
    Rect rect;
    Color color;
    FontSpec font;
    std::string text;
    bool operator==(const DrawCall&) const = default;
};

class CCanvas {
public:
    CCanvas(int width, int height) : width(width), height(height) {}
    int Width() const { return width; }
    int Height() const { return height; }

    void Fill(const Rect& rect, Color color);
    void Frame(const Rect& rect);
    void SetTextColor(Color color);
    void SetTextBackground(Color color);
    void SetFont(const FontSpec& font);
    void DrawTextCentred(const Rect& rect, const std::string& text);
    void DrawTextLines(const Rect& rect, const std::string& text);

    const std::vector<DrawCall>& Calls() const { return calls; }

    // Copies the picture to the window at (0, 0), or to control `controlId` of a dialog.
    void CopyTo(CWindow& window, int controlId = 0) const;

private:
    int width;
    int height;
    std::vector<DrawCall> calls;
};

}  // namespace platform
