#include "tools/testlog/Heatmap.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include "tools/testlog/HeatmapHeading.h"
#include "tools/testlog/HeatmapLayout.h"
#include "tools/testlog/HeatmapScale.h"

namespace testlog {
namespace {

const QColor kInk{33, 33, 33};
const QColor kMutedInk{110, 110, 110};
const QColor kFailInk{200, 30, 30};
const QColor kPassInk{30, 140, 60};
const QColor kStrayFill{228, 228, 228};
const QColor kFlaggedStrayFill{246, 190, 190};
constexpr int kOutlinePen = 3;

QColor ToQColor(Rgb rgb) { return {rgb.r, rgb.g, rgb.b}; }
bool IsDark(const QColor& colour) {
    return Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
               static_cast<std::uint8_t>(colour.blue())}
        .Dark();
}

class CHeatmapPainter {
public:
    CHeatmapPainter(const HeatmapSubject& subject, QImage& image)
        : subject(subject), matrix(*subject.record.test2.matrix), layout(LayoutHeatmap(subject)), scale(matrix),
          painter(&image) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
    }

    void Draw() {
        DrawTitle();
        DrawLabels();
        for (int r = 0; r < static_cast<int>(matrix.rows.size()); ++r) DrawRow(r);
        DrawLegend();
    }

private:
    void DrawTitle() {
        const QString title = HeatmapTitle(subject);
        painter.setFont(fonts.title);
        painter.setPen(kInk);
        painter.drawText(layout.TitleRect(), Qt::AlignLeft | Qt::AlignVCenter, title);

        // The run's verdict as the station's panel showed it.
        const bool passed = subject.record.Passed();
        const int left = layout.TitleRect().left() + QFontMetrics(fonts.title).horizontalAdvance(title) + kBadgeGap;
        const QRect badge(left, layout.TitleRect().top(), kBadgeWidth, layout.TitleRect().height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(passed ? kPassInk : kFailInk);
        painter.drawRoundedRect(badge, 5, 5);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, passed ? "PASS" : "FAIL");

        painter.setFont(fonts.text);
        painter.setPen(kMutedInk);
        painter.drawText(layout.SubtitleRect(), Qt::AlignLeft | Qt::AlignVCenter, HeatmapSubtitle(subject));
    }

    void DrawLabels() {
        painter.setFont(fonts.text);
        painter.setPen(kInk);
        for (int k = 0; k < matrix.channelCount + 2; ++k) {
            const QRect box = layout.ColumnLabelRect(k);
            const QString label = QString::fromStdString(matrix.ColumnLabel(static_cast<std::size_t>(k)));
            if (k < matrix.channelCount && layout.RotatedColumnLabels()) {
                painter.save();
                painter.translate(box.center().x(), box.bottom());
                painter.rotate(-90);
                const int lineHeight = QFontMetrics(fonts.text).height();
                painter.drawText(QRect(0, -lineHeight / 2, box.height(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                 label);
                painter.restore();
            } else if (k == matrix.channelCount + 1 && matrix.spread) {
                painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, label);
                painter.setPen(kFailInk);
                painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, QString("spread %1").arg(*matrix.spread));
                painter.setPen(kInk);
            } else {
                painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, label);
            }
        }
        painter.setPen(kMutedInk);
        painter.drawText(layout.RowNoteHeaderRect(), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                         "row deviation sum");
    }

    void DrawRow(int r) {
        const MatrixRow& row = matrix.rows[static_cast<std::size_t>(r)];
        painter.setFont(fonts.text);
        painter.setPen(kInk);
        painter.drawText(layout.RowLabelRect(r), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(matrix.RowLabel(static_cast<std::size_t>(r))));
        for (int k = 0; k < matrix.channelCount; ++k) {
            const MatrixCell& cell = row.channels[static_cast<std::size_t>(k)];
            DrawCell(layout.CellRect(r, k), ToQColor(scale.Colour(cell.value)), cell);
        }
        DrawCell(layout.CellRect(r, matrix.channelCount), kStrayFill, MatrixCell{row.sysStray});
        DrawCell(layout.CellRect(r, matrix.channelCount + 1), row.icStrayFlagged ? kFlaggedStrayFill : kStrayFill,
                 MatrixCell{row.icStray, row.icStrayFlagged});
        if (row.deviationSum != 0) {
            painter.setFont(fonts.text);
            painter.setPen(kFailInk);
            painter.drawText(layout.RowNoteRect(r), Qt::AlignLeft | Qt::AlignVCenter,
                             QString("\u03A3 %1").arg(row.deviationSum));
        }
    }

    void DrawCell(const QRect& box, const QColor& fill, const MatrixCell& cell) {
        const QRect inner = box.adjusted(0, 0, -1, -1);  // a white line between cells
        painter.fillRect(inner, fill);
        const QColor ink = IsDark(fill) ? QColor(Qt::white) : kInk;
        painter.setPen(ink);
        painter.setFont(fonts.value);
        const QString value = QString::number(cell.value);
        if (cell.deviation == 0) {
            painter.drawText(inner, Qt::AlignCenter, value);
        } else {
            // The value above, its deviation from the row average below, and a corner marker.
            painter.drawText(inner.adjusted(0, 2, 0, -inner.height() / 2 + 2), Qt::AlignHCenter | Qt::AlignBottom, value);
            painter.setFont(fonts.note);
            painter.drawText(inner.adjusted(0, inner.height() / 2, 0, -1), Qt::AlignHCenter | Qt::AlignVCenter,
                             QString("(%1)").arg(cell.deviation));
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            const QPoint corner = inner.topRight();
            painter.drawPolygon(QPolygon({corner, corner + QPoint(-7, 0), corner + QPoint(0, 7)}));
        }
        if (cell.outOfRange) {
            // Black and a white line inside it: seen on pale and on strong fills alike.
            painter.setBrush(Qt::NoBrush);
            const double half = kOutlinePen / 2.0;
            painter.setPen(QPen(kOutlineColour, kOutlinePen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawRect(QRectF(inner).adjusted(half, half, -half, -half));
            painter.setPen(QPen(Qt::white, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawRect(QRectF(inner).adjusted(kOutlinePen + 0.5, kOutlinePen + 0.5, -kOutlinePen - 0.5,
                                                    -kOutlinePen - 0.5));
        }
    }

    void DrawLegend() {
        const QRect area = layout.LegendRect();
        const QFontMetrics metrics(fonts.text);
        const int line = metrics.height();
        painter.setFont(fonts.text);
        painter.setPen(kInk);
        painter.drawText(QRect(area.left(), area.top(), area.width(), line), Qt::AlignLeft,
                         "Channel values: pale over the range of the unmarked values, white at their median; "
                         "strong beyond them");

        // Equal widths per segment; the two pale ones share one caption.
        const auto& segments = scale.Segments();
        const int barLeft = area.left() + 20;
        const int barTop = area.top() + line + 4;
        const int barHeight = 16;
        const int segmentWidth = (area.width() - 40) / static_cast<int>(segments.size());
        const int captionTop = barTop + barHeight + line + 2;
        int x = barLeft;
        for (const ScaleSegment& segment : segments) {
            QLinearGradient gradient(x, 0, x + segmentWidth, 0);
            gradient.setColorAt(0, ToQColor(segment.fromColour));
            gradient.setColorAt(1, ToQColor(segment.toColour));
            painter.fillRect(QRect(x, barTop, segmentWidth, barHeight), gradient);
            if (segment.outOfRange) {
                painter.setPen(kFailInk);
                painter.drawText(QRect(x, captionTop, segmentWidth, line), Qt::AlignHCenter,
                                 segment.to < scale.Centre() ? "below: out of range" : "above: out of range");
            }
            DrawTick(x, barTop + barHeight, segment.from);
            x += segmentWidth;
        }
        DrawTick(x, barTop + barHeight, segments.back().to);
        const int paleLeft = barLeft + (segments.front().outOfRange ? segmentWidth : 0);
        painter.setPen(kMutedInk);
        painter.drawText(QRect(paleLeft, captionTop, 2 * segmentWidth, line), Qt::AlignHCenter,
                         "unmarked values: lowest, median, highest");

        // The marks.
        const int keyTop = captionTop + line + 12;
        int keyLeft = area.left();
        const MatrixCell starred{scale.Centre(), true};
        keyLeft = DrawKey(keyLeft, keyTop, [&](const QRect& box) { DrawCell(box, Qt::white, starred); },
                          "* out of range (channel or IC stray value)");
        const MatrixCell deviating{scale.Centre(), false, 31};
        keyLeft = DrawKey(keyLeft, keyTop, [&](const QRect& box) { DrawCell(box, Qt::white, deviating); },
                          "(d) deviation from the row average");
        painter.setPen(kFailInk);
        painter.drawText(QRect(keyLeft, keyTop, area.right() - keyLeft, 30), Qt::AlignLeft | Qt::AlignVCenter,
                         "\u03A3 s  row deviation sum over its limit");
    }

    void DrawTick(int x, int y, int value) {
        const QFontMetrics metrics(fonts.text);
        painter.setPen(kInk);
        painter.drawLine(x, y, x, y + 4);
        const QString text = QString::number(value);
        const int width = metrics.horizontalAdvance(text);
        painter.drawText(QRect(x - width / 2 - 2, y + 4, width + 4, metrics.height()), Qt::AlignCenter, text);
    }

    template <class DrawSample>
    int DrawKey(int left, int top, DrawSample drawSample, const QString& text) {
        drawSample(QRect(left, top, 34, 30));
        painter.setFont(fonts.text);
        painter.setPen(kInk);
        const int width = QFontMetrics(fonts.text).horizontalAdvance(text);
        painter.drawText(QRect(left + 40, top, width + 4, 30), Qt::AlignLeft | Qt::AlignVCenter, text);
        return left + 40 + width + 24;
    }

    const HeatmapSubject& subject;
    const MutualMatrix& matrix;
    const CHeatmapLayout layout;
    const HeatmapFonts& fonts = layout.fonts;
    CValueScale scale;
    QPainter painter;
};

}  // namespace

QImage DrawHeatmap(const HeatmapSubject& subject) {
    QImage image(LayoutHeatmap(subject).ImageSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    CHeatmapPainter(subject, image).Draw();
    return image;
}

}  // namespace testlog
