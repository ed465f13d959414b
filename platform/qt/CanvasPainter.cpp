/*
 * Replays a canvas's recorded draw calls with QPainter onto a white RGB32 image, and maps the
 * drawing API's font specs to QFonts. Text colour, text background and font are painter state that
 * carries over to every later call. The background is painted only behind text, never across a
 * whole area.
 */
#include "platform/qt/CanvasPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <optional>

#include "platform/qt/Text.h"

namespace platform::qt {
namespace {

// Width and height are right minus left and bottom minus top. For example, {10,10,30,20} becomes a
// 20x10 rectangle at (10,10).
QRect ToQRect(const Rect& rect) { return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top); }

QColor ToQColor(Color color) { return QColor(color.red, color.green, color.blue); }

// Paints text of one line with the current background, if one was set.
void DrawLine(QPainter& painter, const QRect& area, int flags, const QString& text,
              const std::optional<QColor>& background) {
    // Only the text's bounding box inside the area is filled, not the whole area.
    if (background) painter.fillRect(painter.boundingRect(area, flags, text), *background);
    painter.drawText(area, flags, text);
}

}  // namespace

QFont CanvasFont(const FontSpec& spec) {
    QFont font(QString::fromStdString(spec.face));
    // The weight is clamped into the 1..1000 range QFont accepts.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight, 1, 1000)));
    // A height of zero stands for a 16-pixel cell.
    int height = spec.height == 0 ? 16 : spec.height;
    if (height < 0) {
        font.setPixelSize(-height);
        return font;
    }
    // A cell height: choose the character size whose ascent plus descent fills the cell.
    font.setPixelSize(height);
    int cell = QFontMetrics(font).height();
    // The size is scaled so that the font's height lands near the cell. For example, a cell of 20
    // with a measured height of 23 gives 20*20/23 = 17 pixels, never less than 1.
    if (cell > 0 && cell != height) font.setPixelSize(std::max(1, height * height / cell));
    return font;
}

QImage RenderCanvas(const CCanvas& canvas) {
    // The image is at least 1x1, so an empty canvas still gives a valid image.
    QImage image(std::max(canvas.Width(), 1), std::max(canvas.Height(), 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    std::optional<QColor> background;
    for (const DrawCall& call : canvas.Calls()) {
        QRect area = ToQRect(call.rect);
        switch (call.op) {
        case DrawOp::Fill:
            painter.fillRect(area, ToQColor(call.color));
            break;
        case DrawOp::Frame: {
            // The default pen and brush: a black line inside the rectangle, white within.
            painter.fillRect(area, Qt::white);
            // The text colour lives in the pen, so it is saved and restored around the black
            // outline.
            QPen text = painter.pen();
            painter.setPen(Qt::black);
            // A 1-pixel outline reaches one pixel past the right and bottom edges, so shrinking by
            // one keeps it inside the area.
            painter.drawRect(area.adjusted(0, 0, -1, -1));
            painter.setPen(text);
            break;
        }
        case DrawOp::TextColor:
            painter.setPen(ToQColor(call.color));
            break;
        case DrawOp::TextBackground:
            background = ToQColor(call.color);
            break;
        case DrawOp::Font:
            painter.setFont(CanvasFont(call.font));
            break;
        case DrawOp::TextCentred: {
            // One line: line breaks in the text are not followed.
            QString line = ToQString(call.text);
            line.remove(QLatin1Char('\r'));
            line.remove(QLatin1Char('\n'));
            // The save and restore keep the clip from reaching later calls.
            painter.save();
            painter.setClipRect(area);
            DrawLine(painter, area, Qt::AlignCenter | Qt::TextSingleLine, line, background);
            painter.restore();
            break;
        }
        case DrawOp::TextLines: {
            painter.save();
            painter.setClipRect(area);
            // Each line gets a band one font height tall, starting at the area's top. Lines below
            // the area are clipped away.
            int lineHeight = QFontMetrics(painter.font()).height();
            int top = area.top();
            for (const QString& line : ToDisplayText(call.text).split(QLatin1Char('\n'))) {
                QRect lineArea(area.left(), top, area.width(), lineHeight);
                DrawLine(painter, lineArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line, background);
                top += lineHeight;
            }
            painter.restore();
            break;
        }
        }
    }
    return image;
}

}  // namespace platform::qt
