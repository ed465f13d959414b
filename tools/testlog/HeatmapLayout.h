#pragma once
// Where everything of a heat map goes: title, column and row labels, the channel cells,
// the two stray columns set apart, the row notes and the legend. Sizes follow the
// fonts' metrics, so a QGuiApplication must exist.
#include <QFont>
#include <QRect>
#include <QSize>

#include "tools/testlog/LogRecord.h"

namespace testlog {

struct HeatmapFonts {
    HeatmapFonts();
    QFont title, text, value, note;
};

class CHeatmapLayout {
public:
    // `headingWidth`: what the title and subtitle need; the picture is at least that wide.
    CHeatmapLayout(const MutualMatrix& matrix, const HeatmapFonts& fonts, int headingWidth);

    QSize ImageSize() const { return {width, height}; }
    // Column k: the channels 0 to channelCount - 1, then Sys Stray and IC Stray.
    QRect CellRect(int row, int column) const;
    QRect ColumnLabelRect(int column) const;
    QRect RowLabelRect(int row) const;
    // Beside the row: its deviation sum; a column drawn only when some row has one.
    bool RowNotes() const { return noteWidth > 0; }
    QRect RowNoteRect(int row) const;
    QRect RowNoteHeaderRect() const;
    bool RotatedColumnLabels() const { return rotated; }
    QRect TitleRect() const { return title; }
    QRect SubtitleRect() const { return subtitle; }
    QRect LegendRect() const { return legend; }

    const HeatmapFonts fonts;

private:
    int ColumnLeft(int column) const;
    int ColumnWidth(int column) const;

    int channels = 0;
    int rows = 0;
    bool rotated = false;
    int cellWidth = 0, cellHeight = 0, strayWidth = 0, noteWidth = 0;
    int gridLeft = 0, gridTop = 0, labelHeight = 0, rowLabelWidth = 0;
    QRect title, subtitle, legend;
    int width = 0, height = 0;
};

// Extents the painter and the layout agree on.
constexpr int kMargin = 20;
constexpr int kLegendHeight = 124;
constexpr int kLegendWidth = 1000;
constexpr int kLegendBarWidth = 600;

}  // namespace testlog
