/*
 * Works out the pixel geometry of one heat map from its matrix and fonts. The constructor measures
 * the texts to size the cells, the stray columns, the optional note column and the row labels. It
 * then stacks the title, the subtitle, the column labels, the grid and the legend from the top
 * down. Only once the whole width is known does it widen the title and subtitle rectangles. The
 * rectangle methods are then computed from these stored offsets through ColumnLeft and
 * ColumnWidth.
 */
#include "tools/testlog/HeatmapLayout.h"

#include <QFontMetrics>
#include <algorithm>

#include "tools/testlog/MatrixReading.h"

namespace testlog {
namespace {

constexpr int kStrayGap = 14;  // sets the stray columns apart from the channel matrix
constexpr int kPad = 8;

QFont Font(int pixels, bool bold = false) {
    QFont font("Liberation Sans");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

int TextWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

// The widest value or deviation text of the matrix.
int WidestValue(const MutualMatrix& matrix, const QFont& font) {
    // Starts from the width of "000", so the cells keep that width even when the matrix has no
    // rows.
    int widest = TextWidth(font, "000");
    for (const MatrixRow& row : matrix.rows)
        for (const MatrixCell& cell : row.channels)
            widest = std::max({widest, TextWidth(font, QString::number(cell.value)),
                               TextWidth(font, QString("(%1)").arg(cell.deviation))});
    return widest;
}

}  // namespace

HeatmapFonts::HeatmapFonts() : title(Font(18, true)), text(Font(12)), value(Font(11)), note(Font(9)) {}

CHeatmapLayout::CHeatmapLayout(const MutualMatrix& matrix, const HeatmapFonts& fonts, int headingWidth)
    : fonts(fonts), channels(matrix.channelCount), rows(static_cast<int>(matrix.rows.size())) {
    const QFontMetrics text(fonts.text);
    // The cell fits the widest value or "(deviation)" text plus padding, but is never narrower
    // than 30 px.
    cellWidth = std::max(30, WidestValue(matrix, fonts.value) + kPad);
    cellHeight = 30;
    strayWidth = std::max(cellWidth, text.horizontalAdvance("Sys Stray") + kPad);
    noteWidth = HasRowDeviationSums(matrix) ? text.horizontalAdvance("row deviation sum") + kPad : 0;
    // Measures the label of row kMaxLoggedRows - 1, whatever number of rows this matrix holds, so
    // every record's pictures share one label width.
    rowLabelWidth = text.horizontalAdvance(QString::fromStdString(matrix.RowLabel(kMaxLoggedRows - 1))) + kPad;
    const int columnLabel = text.horizontalAdvance(QString::fromStdString(matrix.ColumnLabel(0)));
    // Only channel 0's label is measured: the labels are turned on their side when its text plus 4
    // px of room is wider than a cell.
    rotated = columnLabel + 4 > cellWidth;
    // Stray headers take two lines: the name, and the spread under "IC Stray".
    labelHeight = std::max(rotated ? columnLabel + kPad : 0, 2 * text.height() + kPad);

    const int titleHeight = QFontMetrics(fonts.title).height();
    title = QRect(kMargin, kMargin, 0, titleHeight);
    subtitle = QRect(kMargin, title.bottom() + 4, 0, text.height());
    gridLeft = kMargin + rowLabelWidth;
    gridTop = subtitle.bottom() + 14 + labelHeight;
    // The grid ends at the note column when it is drawn, otherwise at the IC Stray column, index
    // channels + 1.
    const int gridRight = RowNotes() ? RowNoteRect(0).right() : CellRect(0, channels + 1).right();
    const int gridBottom = gridTop + rows * cellHeight;
    legend = QRect(kMargin, gridBottom + 16, kLegendWidth, kLegendHeight);

    // QRect::right() is left + width - 1, so the sum is one pixel short of the true extent, and
    // kMargin is added on the right only.
    width = std::max({gridRight, legend.right(), kMargin + headingWidth}) + kMargin;
    title.setWidth(width - 2 * kMargin);
    subtitle.setWidth(width - 2 * kMargin);
    height = legend.bottom() + kMargin;
}

int CHeatmapLayout::ColumnLeft(int column) const {
    if (column < channels) return gridLeft + column * cellWidth;
    // The stray columns begin after all the channels and a gap. For example, 16 channels with
    // cells 34 wide, stray columns 70 wide and gridLeft 100 put column 17 at 100 + 544 + 14 + 70 =
    // 728.
    return gridLeft + channels * cellWidth + kStrayGap + (column - channels) * strayWidth;
}

int CHeatmapLayout::ColumnWidth(int column) const { return column < channels ? cellWidth : strayWidth; }

QRect CHeatmapLayout::CellRect(int row, int column) const {
    return {ColumnLeft(column), gridTop + row * cellHeight, ColumnWidth(column), cellHeight};
}

QRect CHeatmapLayout::ColumnLabelRect(int column) const {
    // The label sits in the band just above the grid, 4 px short of it.
    return {ColumnLeft(column), gridTop - labelHeight, ColumnWidth(column), labelHeight - 4};
}

QRect CHeatmapLayout::RowLabelRect(int row) const {
    return {kMargin, gridTop + row * cellHeight, rowLabelWidth - 6, cellHeight};
}

QRect CHeatmapLayout::RowNoteRect(int row) const {
    // ColumnLeft(channels + 2) is the right edge of IC Stray, which holds because both stray
    // columns have the same width.
    return {ColumnLeft(channels + 2) + kStrayGap, gridTop + row * cellHeight, noteWidth, cellHeight};
}

QRect CHeatmapLayout::RowNoteHeaderRect() const {
    const QRect note = RowNoteRect(0);
    return {note.left(), gridTop - labelHeight, note.width(), labelHeight - 4};
}

}  // namespace testlog
