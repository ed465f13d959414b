/*
 * Paints a record's Test2 matrix onto a QImage as a coloured grid. DrawHeatmap takes the image
 * size from LayoutHeatmap and passes the subject and the CHeatmapPainter type to PaintPicture.
 * Draw paints the heading, the column labels, each row and the legend, always at the rectangles
 * the layout gives. A channel cell's fill comes from CValueScale, by its distance from a row or
 * panel centre, while the two stray columns use fixed fills. The legend draws its samples with
 * DrawCell and its bar with DepartureColour, so the key matches the cells.
 */
#include "tools/testlog/Heatmap.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include "tools/testlog/HeatmapHeading.h"
#include "tools/testlog/HeatmapLayout.h"
#include "tools/testlog/HeatmapScale.h"
#include "tools/testlog/MatrixReading.h"

namespace testlog {
namespace {

const QColor kStrayFill{228, 228, 228};
const QColor kFlaggedStrayFill{246, 190, 190};
// Width in pixels of the black frame around a starred cell; the white line in DrawCell is placed
// from this width.
constexpr int kOutlinePen = 3;

QColor ToQColor(Rgb rgb) { return {rgb.r, rgb.g, rgb.b}; }
// Converts back to Rgb so the darkness test used elsewhere also decides between white and dark
// text here.
bool IsDark(const QColor& colour) {
    return Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
               static_cast<std::uint8_t>(colour.blue())}
        .Dark();
}

class CHeatmapPainter {
public:
    // The subject's record must hold a Test2 matrix, since it is dereferenced without a check.
    // layout, scale and fonts are built from matrix and layout, so the members must stay declared
    // in that order.
    CHeatmapPainter(const HeatmapSubject& subject, QImage& image)
        : subject(subject), matrix(*subject.record.test2.matrix), layout(LayoutHeatmap(subject)),
          scale(matrix, 2 * subject.scale.tolerance, subject.scale.centring),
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
        DrawHeading(painter, fonts, layout.TitleRect(), layout.SubtitleRect(), subject, HeatmapTitle(subject),
                    HeatmapSubtitle(subject));
    }

    void DrawLabels() {
        painter.setFont(fonts.text);
        painter.setPen(kInk);
        // channelCount + 2 columns: the channels, then the sys stray and the IC stray.
        for (int k = 0; k < matrix.channelCount + 2; ++k) {
            const QRect box = layout.ColumnLabelRect(k);
            const QString label = QString::fromStdString(matrix.ColumnLabel(static_cast<std::size_t>(k)));
            if (k < matrix.channelCount && layout.RotatedColumnLabels()) {
                painter.save();
                // Moves the origin to the bottom centre of the box and turns it, so the text runs
                // upward from the bottom. The text rectangle's width is box.height() because the
                // axes are swapped.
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
        // The header over the row sums is drawn only when the layout reserves room for row notes.
        if (!layout.RowNotes()) return;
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
            // The row index is passed with the value because, when centring by row, each row is
            // coloured against its own median.
            DrawCell(layout.CellRect(r, k), ToQColor(scale.Colour(static_cast<std::size_t>(r), cell.value)), cell);
        }
        // The sys stray cell carries only its value; the other fields keep their defaults, so it
        // gets no deviation mark or frame.
        DrawCell(layout.CellRect(r, matrix.channelCount), kStrayFill, MatrixCell{row.sysStray});
        DrawCell(layout.CellRect(r, matrix.channelCount + 1), row.icStrayFlagged ? kFlaggedStrayFill : kStrayFill,
                 MatrixCell{row.icStray, row.icStrayFlagged});
        if (layout.RowNotes()) {
            // Every row's sum; red where the log marks it over its limit.
            painter.setFont(fonts.text);
            // The colour follows the logged deviationSum field, but the number shown is
            // RowDeviationSum(row), so a row is printed with its sum even where the log marked
            // nothing.
            painter.setPen(row.deviationSum != 0 ? kFailInk : kMutedInk);
            painter.drawText(layout.RowNoteRect(r), Qt::AlignLeft | Qt::AlignVCenter,
                             QString("\u03A3 %1").arg(RowDeviationSum(row)));
        }
    }

    void DrawCell(const QRect& box, const QColor& fill, const MatrixCell& cell) {
        const QRect inner = box.adjusted(0, 0, -1, -1);  // a white line between cells
        painter.fillRect(inner, fill);
        // White text on dark fills and ordinary ink on pale ones; the corner marker below uses the
        // same ink.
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
            // A right-angled triangle with 7-pixel legs along the cell's top and right edges.
            painter.drawPolygon(QPolygon({corner, corner + QPoint(-7, 0), corner + QPoint(0, 7)}));
        }
        if (cell.outOfRange) {
            // Black and a white line inside it: seen on pale and on strong fills alike.
            painter.setBrush(Qt::NoBrush);
            // A stroke is centred on its path, so insetting by half the pen width keeps the whole
            // 3-pixel frame inside the cell. The white line sits half a pixel inside the frame's
            // inner edge.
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
        // By row, every row has its own median, so the legend gives offsets rather than values.
        const bool byRow = scale.Centring() == ScaleCentre::Row;
        painter.setFont(fonts.text);
        painter.setPen(kInk);
        painter.drawText(QRect(area.left(), area.top(), area.width(), line), Qt::AlignLeft,
                         byRow ? QString("Channel values by their distance from their row's median (of the values "
                                         "not starred)")
                               : QString("Channel values by their distance from the panel's median, %1 (of the "
                                         "values not starred)")
                                     .arg(scale.PanelCentre()));

        // The bar shows the very colours of the cells, from three spans below the centre to three above.
        const int span = scale.Span();
        // With a span of 40 and three spans each way, the bar runs from −120 to +120 around the
        // centre.
        const int reach = kDeepestSpans * span;
        const QRect bar(area.left() + 20, area.top() + line + 4, kLegendBarWidth, 16);
        for (int x = 0; x < bar.width(); ++x) {
            // Maps each pixel column linearly from −reach at the left pixel to +reach at the right
            // one, rounding to the nearest. For a bar 241 pixels wide with reach 120, x = 120
            // gives −120 + 120 = 0.
            const int departure = -reach + static_cast<int>(2.0 * reach * x / (bar.width() - 1) + 0.5);
            painter.fillRect(QRect(bar.left() + x, bar.top(), 1, bar.height()),
                             ToQColor(DepartureColour(departure, span)));
        }
        for (const int departure : {-reach, -span, 0, span, reach}) {
            // The inverse of the bar's mapping, so each tick sits on the pixel that shows its
            // departure.
            const int x = bar.left() + static_cast<int>((departure + reach) * (bar.width() - 1.0) / (2 * reach) + 0.5);
            QString label = QString::number(scale.PanelCentre() + departure);
            // By row the labels are signed offsets (+40, −40) and "median" at 0; by panel they are
            // the values themselves, the panel centre plus the departure.
            if (byRow) label = departure == 0 ? QString("median") : QString::asprintf("%+d", departure);
            DrawTick(x, bar.bottom() + 1, label);
        }
        // Says whether the tolerance came from --tolerance or is the default, so the picture
        // records which one was used.
        const QString tolerance = subject.scale.toleranceGiven
                                      ? QString("channel tolerance %1 as given").arg(subject.scale.tolerance)
                                      : QString("channel tolerance %1, the delivered default; --tolerance N sets it")
                                            .arg(subject.scale.tolerance);
        painter.setPen(kMutedInk);
        painter.drawText(QRect(area.left(), bar.bottom() + line + 8, area.width(), line), Qt::AlignLeft,
                         QString("Pale within \u00B1%1 of the median, the deviation beyond which the calibration tool "
                                 "marks a value (2 \u00D7 %2); strong beyond")
                             .arg(span)
                             .arg(tolerance));

        // The marks, as the log sets them.
        const int keyTop = bar.bottom() + 2 * line + 16;
        // Each DrawKey returns the left edge for the next key, so the keys run in one line from
        // left to right.
        int keyLeft = area.left();
        // The samples are drawn with the panel centre as their value on white, showing only the
        // marks, not a scale colour.
        const MatrixCell starred{scale.PanelCentre(), true};
        keyLeft = DrawKey(keyLeft, keyTop, [&](const QRect& box) { DrawCell(box, Qt::white, starred); },
                          "* out of range (logged)");
        const MatrixCell deviating{scale.PanelCentre(), false, 31};
        keyLeft = DrawKey(keyLeft, keyTop, [&](const QRect& box) { DrawCell(box, Qt::white, deviating); },
                          "(d) deviation from the row average (logged)");
        // The key for the row sums appears only when the sums themselves are drawn.
        if (!layout.RowNotes()) return;
        painter.setPen(kFailInk);
        painter.drawText(QRect(keyLeft, keyTop, area.right() - keyLeft, 30), Qt::AlignLeft | Qt::AlignVCenter,
                         "\u03A3 s  row deviation sum; red: over its limit (logged)");
    }

    void DrawTick(int x, int y, const QString& text) {
        const QFontMetrics metrics(fonts.text);
        painter.setPen(kInk);
        painter.setFont(fonts.text);
        painter.drawLine(x, y, x, y + 4);
        const int width = metrics.horizontalAdvance(text);
        // The label is centred on the tick's x, with 2 pixels to spare on each side.
        painter.drawText(QRect(x - width / 2 - 2, y + 4, width + 4, metrics.height()), Qt::AlignCenter, text);
    }

    template <class DrawSample>
    int DrawKey(int left, int top, DrawSample drawSample, const QString& text) {
        drawSample(QRect(left, top, 34, 30));
        painter.setFont(fonts.text);
        painter.setPen(kInk);
        const int width = QFontMetrics(fonts.text).horizontalAdvance(text);
        painter.drawText(QRect(left + 40, top, width + 4, 30), Qt::AlignLeft | Qt::AlignVCenter, text);
        // The next key's left: 34 pixels of sample and a 6-pixel gap, the text's width, then 24
        // pixels of space.
        return left + 40 + width + 24;
    }

    const HeatmapSubject& subject;
    const MutualMatrix& matrix;
    const CHeatmapLayout layout;
    // Refers into layout, so it must stay declared after layout.
    const HeatmapFonts& fonts = layout.fonts;
    CValueScale scale;
    QPainter painter;
};

}  // namespace

QImage DrawHeatmap(const HeatmapSubject& subject) {
    // The layout is computed here for the image size and again in the painter's constructor. Both
    // come from the same subject, so the image fits what is drawn.
    return PaintPicture<CHeatmapPainter>(LayoutHeatmap(subject).ImageSize(), subject);
}

}  // namespace testlog
