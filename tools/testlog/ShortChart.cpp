/*
 * Draws Test1's short pairs as a bar chart: one bar per pair in log order, filled by its logged
 * PASS or FAIL, with each pair's limit as a stroke across its slot, upright pair labels below, and
 * a legend. CShortChartLayout works out all the geometry from the pairs and fonts: a rounded value
 * axis, the slot width, the rectangles of heading, plot, labels and legend, and the image size.
 * CShortChartPainter builds the same layout through LayoutShortChart and paints heading, axis,
 * bars, limits and legend in that order, so limit strokes lie over the bars. DrawShortChart sizes
 * the image from one layout and lets PaintPicture run the painter.
 */
#include "tools/testlog/ShortChart.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "tools/testlog/HeatmapHeading.h"
#include "tools/testlog/Wording.h"

namespace testlog {
namespace {

constexpr int kPlotHeight = 360;
constexpr int kPlotMinWidth = 600;
constexpr int kSlotMin = 12, kSlotMax = 48;
constexpr int kChartLegendHeight = 30;
const QColor kGridInk{225, 225, 225};

// A step of 1, 2 or 5 times a power of ten that cuts `range` into at most eight parts.
int NiceStep(long range) {
    // Example: a range of 4235 exceeds 800, 1600 and 4000 at the hundreds and first fits under
    // 8000, giving a step of 1000.
    for (long power = 1;; power *= 10)
        for (const int factor : {1, 2, 5})
            if (range <= 8 * factor * power) return static_cast<int>(factor * power);
}

int Count(const Test1Section& test1) { return static_cast<int>(test1.pairs.size()); }

QString PairName(const ShortPair& pair) { return QString::fromStdString(PairText(pair)); }

}  // namespace

CShortChartLayout::CShortChartLayout(const Test1Section& test1, const HeatmapFonts& fonts, int headingWidth)
    : fonts(fonts), test1(test1) {
    // Starting from 0 and 1 keeps zero on the axis and the range at least 1, even with no pairs.
    low = 0;
    high = 1;
    for (const ShortPair& pair : test1.pairs) {
        low = std::min({low, pair.value, pair.limit});
        high = std::max({high, pair.value, pair.limit});
    }
    // Headroom above the highest bar or limit for the FAIL labels standing on the bars.
    const long range = static_cast<long>(high) - low;
    // Example: one pair at 3630 with a limit of 2500 gives range 3630, headroom 605, step 1000,
    // and an axis from 0 to ceil(4.235) × 1000 = 5000.
    step = NiceStep(range + range / 6);
    low = static_cast<int>(std::floor(static_cast<double>(low) / step) * step);
    high = static_cast<int>(std::ceil((high + range / 6.0) / step) * step);

    const QFontMetrics text(fonts.text), note(fonts.note);
    // At least one slot is kept, so a record with no pairs still gets a plot and no division by
    // zero.
    const int count = std::max(Count(test1), 1);
    // Example: 10 pairs give 60, clamped down to 48; 100 pairs give 6, raised to 12, so the plot
    // then grows past the minimum width.
    slotWidth = std::clamp(kPlotMinWidth / count, kSlotMin, kSlotMax);
    int pairLabel = 0;
    for (const ShortPair& pair : test1.pairs) pairLabel = std::max(pairLabel, note.horizontalAdvance(PairName(pair)));
    const int axisLabels = std::max(text.horizontalAdvance(QString::number(low)),
                                    text.horizontalAdvance(QString::number(high))) + 12;

    title = QRect(kMargin, kMargin, 0, QFontMetrics(fonts.title).height());
    subtitle = QRect(kMargin, title.bottom() + 4, 0, text.height());
    plot = QRect(kMargin + axisLabels, subtitle.bottom() + 20, count * slotWidth, kPlotHeight);
    // The legend sits below the longest upright pair label, plus a gap.
    legend = QRect(kMargin, plot.bottom() + pairLabel + 24, kLegendWidth, kChartLegendHeight);
    // The limit labels beside the plot's right end are sized on the axis top.
    const int limitLabel = text.horizontalAdvance(QString("limit %1").arg(high)) + 12;
    // The image is wide enough for the plot with a limit label, for the legend and for the
    // heading.
    width = std::max({plot.right() + limitLabel, legend.right(), kMargin + headingWidth}) + kMargin;
    title.setWidth(width - 2 * kMargin);
    subtitle.setWidth(width - 2 * kMargin);
    height = legend.bottom() + kMargin;
}

int CShortChartLayout::ValueY(int value) const {
    // Maps low to the plot's bottom row and high to its top row. Example: an axis from 0 to 5000
    // on a 360-pixel plot puts 2500 at lround(0.5 × 359) = 180 rows above the bottom.
    const double share = (static_cast<double>(value) - low) / (high - low);
    return plot.bottom() - static_cast<int>(std::lround(share * (plot.height() - 1)));
}

QRect CShortChartLayout::SlotRect(int index) const {
    return {plot.left() + index * slotWidth, plot.top(), slotWidth, plot.height()};
}

QRect CShortChartLayout::BarRect(int index) const {
    const QRect slot = SlotRect(index);
    // low never exceeds 0 here, so bars grow from the zero line. A negative value's bar hangs
    // below that line, which the min and max put in order.
    const int base = ValueY(std::max(low, 0)), top = ValueY(test1.pairs[static_cast<std::size_t>(index)].value);
    // Example: a 48-pixel slot leaves a 9-pixel gap, 4 pixels on each side.
    const int gap = std::max(2, slotWidth / 5);
    return QRect(QPoint(slot.left() + gap / 2, std::min(base, top)), QPoint(slot.right() - gap / 2, std::max(base, top)));
}

QRect CShortChartLayout::PairLabelRect(int index) const {
    const QRect slot = SlotRect(index);
    // The height, legend top minus plot bottom minus 20, comes to the longest pair label plus 4.
    return {slot.left(), plot.bottom() + 6, slot.width(), legend.top() - plot.bottom() - 20};
}

QString ShortChartSubtitle(const HeatmapSubject& subject) {
    const Test1Section& test1 = subject.record.test1;
    const auto failing = std::count_if(test1.pairs.begin(), test1.pairs.end(), [](auto& pair) { return !pair.pass; });
    return QString("%1  \u00B7  %2 judged, %3 marked FAIL  \u00B7  Test2 %4")
        .arg(QString::fromStdString(subject.source), QString::fromStdString(Counted(test1.pairs.size(), "pair")))
        .arg(failing)
        .arg(VerdictWord(subject.record.test2.verdict));
}

CShortChartLayout LayoutShortChart(const HeatmapSubject& subject) {
    const HeatmapFonts fonts;
    return CShortChartLayout(
        subject.record.test1, fonts,
        HeadingWidth(fonts, RecordTitle(subject, "Test1", subject.record.test1.verdict), ShortChartSubtitle(subject)));
}

namespace {

class CShortChartPainter {
public:
    CShortChartPainter(const HeatmapSubject& subject, QImage& image)
        : subject(subject), pairs(subject.record.test1.pairs), layout(LayoutShortChart(subject)), painter(&image) {
        painter.setRenderHint(QPainter::TextAntialiasing);
    }

    void Draw() {
        DrawHeading(painter, fonts, layout.TitleRect(), layout.SubtitleRect(), subject,
                    RecordTitle(subject, "Test1", subject.record.test1.verdict), ShortChartSubtitle(subject));
        DrawAxis();
        for (int i = 0; i < static_cast<int>(pairs.size()); ++i) DrawPair(i);
        DrawLimits();
        DrawLegend();
    }

private:
    void DrawAxis() {
        const QRect plot = layout.PlotRect();
        painter.setFont(fonts.text);
        // Every step from the axis bottom to its top gets a grid line and a number; the zero line
        // is drawn darker.
        for (int value = layout.AxisLow(); value <= layout.AxisHigh(); value += layout.AxisStep()) {
            const int y = layout.ValueY(value);
            painter.setPen(value == 0 ? kMutedInk : kGridInk);
            painter.drawLine(plot.left(), y, plot.right(), y);
            painter.setPen(kInk);
            painter.drawText(QRect(kMargin, y - 10, plot.left() - kMargin - 6, 20), Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(value));
        }
    }

    void DrawPair(int index) {
        const ShortPair& pair = pairs[static_cast<std::size_t>(index)];
        const QRect bar = layout.BarRect(index);
        painter.fillRect(bar, pair.pass ? kPairPassFill : kPairFailFill);
        DrawUpright(layout.PairLabelRect(index), PairName(pair), pair.pass ? kInk : kFailInk, Qt::AlignRight,
                    fonts.note);
        // A passing bar carries only its label below the plot.
        if (pair.pass) return;
        // The value and the log's word on the failing bar.
        const QRect slot = layout.SlotRect(index);
        // The label's box runs from the slot top to 4 pixels above the bar, and the text reads
        // upward from the box's bottom.
        DrawUpright(QRect(slot.left(), slot.top(), slot.width(), bar.top() - slot.top() - 4),
                    QString("%1  %2 FAIL").arg(PairName(pair)).arg(pair.value), kFailInk, Qt::AlignLeft, fonts.text);
    }

    // `text` turned to read upwards inside `box`, from its bottom (AlignLeft) or ending at its top (AlignRight).
    void DrawUpright(const QRect& box, const QString& text, const QColor& ink, Qt::Alignment end, const QFont& font) {
        painter.save();
        painter.setFont(font);
        painter.setPen(ink);
        // After the turn, the x axis runs up the box from its bottom centre, so a rectangle as
        // wide as the box is tall holds one line of text centred on it.
        painter.translate(box.center().x(), box.bottom());
        painter.rotate(-90);
        const int line = QFontMetrics(font).height();
        painter.drawText(QRect(0, -line / 2, box.height(), line), end | Qt::AlignVCenter, text);
        painter.restore();
    }

    // Each line states its limit: one stroke per pair, joined where the limits agree, named
    // at the right end of each stretch of equal limits.
    void DrawLimits() {
        // Example: limits 2500, 2500 and 3000 draw three strokes, with "limit 2500" named after
        // the second slot and "limit 3000" after the third. The white box keeps a label readable
        // over the next bar.
        painter.setFont(fonts.text);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const QRect slot = layout.SlotRect(static_cast<int>(i));
            const int y = layout.ValueY(pairs[i].limit);
            painter.fillRect(QRect(slot.left(), y - 1, slot.width(), 2), kInk);
            if (i + 1 < pairs.size() && pairs[i + 1].limit == pairs[i].limit) continue;
            const QString text = QString("limit %1").arg(pairs[i].limit);
            const int width = QFontMetrics(fonts.text).horizontalAdvance(text) + 4;
            const int line = QFontMetrics(fonts.text).height();
            const QRect box(slot.right() + 4, y - line / 2, width, line);
            painter.fillRect(box, Qt::white);
            painter.setPen(kInk);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }

    void DrawLegend() {
        const QRect area = layout.LegendRect();
        int left = area.left();
        const QFontMetrics metrics(fonts.text);
        painter.setFont(fonts.text);
        // Each key draws its sample and its text, then moves left past them, leaving 24 pixels
        // before the next key.
        const auto key = [&](const QRect& sample, const QColor& fill, const QString& text) {
            painter.fillRect(sample, fill);
            painter.setPen(kInk);
            const int width = metrics.horizontalAdvance(text);
            painter.drawText(QRect(sample.right() + 8, area.top(), width + 4, area.height()), Qt::AlignVCenter, text);
            left = sample.right() + 8 + width + 24;
        };
        key(QRect(left, area.top() + 7, 14, 16), kPairPassFill, "pair logged PASS");
        key(QRect(left, area.top() + 7, 14, 16), kPairFailFill, "pair logged FAIL, with its value");
        // The limit's sample is a 2-pixel stroke, like the limit strokes in the plot.
        key(QRect(left, area.center().y() - 1, 24, 2), kInk, "limit as each line states it; a pair passes above it");
    }

    const HeatmapSubject& subject;
    const std::vector<ShortPair>& pairs;
    const CShortChartLayout layout;
    const HeatmapFonts& fonts = layout.fonts;
    QPainter painter;
};

}  // namespace

QImage DrawShortChart(const HeatmapSubject& subject) {
    // The painter builds its own layout from the same subject, so it matches this size.
    return PaintPicture<CShortChartPainter>(LayoutShortChart(subject).ImageSize(), subject);
}

}  // namespace testlog
