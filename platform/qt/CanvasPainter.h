#pragma once
// Renders a canvas's recorded drawing calls into an image of the canvas's size, the way
// the station PCs draw into an off-screen bitmap before copying it to the screen.
#include <QFont>
#include <QImage>

#include "platform/Canvas.h"

namespace platform::qt {

QImage RenderCanvas(const CCanvas& canvas);

// A font of the drawing API: a positive height is the character cell height in pixels
// (internal leading included), a negative one the height of the characters alone.
QFont CanvasFont(const FontSpec& spec);

}  // namespace platform::qt
