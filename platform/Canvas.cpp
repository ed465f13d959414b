/*
 * Each drawing method appends one DrawCall with only its own fields set and the rest left default.
 * The record therefore keeps the call order and compares equal field by field. CopyTo hands the
 * whole record to the backend.
 */
#include "platform/Canvas.h"

#include "platform/Backend.h"

namespace platform {

void CCanvas::Fill(const Rect& rect, Color color) { calls.push_back(DrawCall{DrawOp::Fill, rect, color, {}, {}}); }

void CCanvas::Frame(const Rect& rect) { calls.push_back(DrawCall{DrawOp::Frame, rect, {}, {}, {}}); }

void CCanvas::SetTextColor(Color color) { calls.push_back(DrawCall{DrawOp::TextColor, {}, color, {}, {}}); }

void CCanvas::SetTextBackground(Color color) { calls.push_back(DrawCall{DrawOp::TextBackground, {}, color, {}, {}}); }

void CCanvas::SetFont(const FontSpec& font) { calls.push_back(DrawCall{DrawOp::Font, {}, {}, font, {}}); }

void CCanvas::DrawTextCentred(const Rect& rect, const std::string& text) {
    calls.push_back(DrawCall{DrawOp::TextCentred, rect, {}, {}, text});
}

void CCanvas::DrawTextLines(const Rect& rect, const std::string& text) {
    calls.push_back(DrawCall{DrawOp::TextLines, rect, {}, {}, text});
}

// A window that is not created, or was already destroyed, gets nothing, and the record stays as it
// is.
void CCanvas::CopyTo(CWindow& window, int controlId) const {
    if (window.IsCreated()) Backend().Present(window, controlId, *this);
}

}  // namespace platform
