/*
 * Paints the custom control widgets. A static text shows a copied picture in place of its label
 * text once one is set. The progress bar draws a framed track and fills it in proportion to the
 * position within its range, either as one bar or as spaced blocks.
 */
#include "platform/qt/ControlWidgets.h"

#include <QPainter>
#include <QStyle>

namespace platform::qt {

void CStaticText::SetPicture(const QImage& image) {
    picture = image;
    update();
}

bool PaintPicture(QWidget& widget, const QImage& picture) {
    // With no picture yet this returns false, so the caller falls back to its normal painting.
    if (picture.isNull()) return false;
    QPainter painter(&widget);
    painter.drawImage(0, 0, picture);
    return true;
}

void CStaticText::paintEvent(QPaintEvent* event) {
    if (!PaintPicture(*this, picture)) QLabel::paintEvent(event);
}

CProgressBar::CProgressBar(bool smooth, QWidget* parent) : QWidget(parent), smooth(smooth) {}

void CProgressBar::SetState(int newLow, int newHigh, int newPosition) {
    low = newLow;
    high = newHigh;
    position = newPosition;
    update();
}

void CProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect frame = rect();
    painter.fillRect(frame, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    QRect inner = frame.adjusted(2, 2, -2, -2);
    // An empty or inverted range, or no room inside the frame, leaves only the frame drawn.
    if (high <= low || inner.width() <= 0) return;
    // The multiplication is done in 64 bits so wide bars with large ranges don't overflow. For
    // example, width 100, range 0..200 and position 50 fill 25 pixels.
    int filled = static_cast<int>(static_cast<long long>(inner.width()) * (position - low) / (high - low));
    QColor bar = palette().color(QPalette::Highlight);
    if (smooth) {
        painter.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), bar);
        return;
    }
    // Blocks two thirds as wide as the bar is high, with a gap of two pixels; a block
    // is drawn once the filled part reaches into it.
    int block = std::max(2, inner.height() * 2 / 3);
    // Blocks step by their width plus the gap. For an inner height of 15, block is 10 and blocks
    // start at 0, 12, 24, and so on. The last block is cut at the inner width.
    for (int x = 0; x < filled; x += block + 2) {
        painter.fillRect(QRect(inner.left() + x, inner.top(), std::min(block, inner.width() - x), inner.height()), bar);
    }
}

}  // namespace platform::qt
