/*
 * Writes and draws the heading of a record's picture: a title naming the model, the version, the
 * record number and a test's verdict, a subtitle counting the matrix's marks, and a PASS or FAIL
 * badge after the title. HeadingWidth measures the same texts with the same fonts, so
 * LayoutHeatmap can make the layout wide enough before anything is drawn.
 */
#include "tools/testlog/HeatmapHeading.h"

#include <QFontMetrics>
#include <algorithm>

#include "tools/testlog/RunJudgement.h"
#include "tools/testlog/Wording.h"

namespace testlog {
namespace {

// The controller's texts are 8-bit text of the station's code page.
QString LogText(const std::string& text) {
    // fromLatin1 turns each byte into one character, so no byte of a controller text is dropped or
    // merged, as UTF-8 decoding could do.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString CountedText(int count, const char* noun) {
    return QString::fromStdString(Counted(static_cast<std::size_t>(count), noun));
}

}  // namespace

QString RecordTitle(const HeatmapSubject& subject, const char* test, Verdict verdict) {
    const LogRecord& record = subject.record;
    // Record 4 gives the model and version, then "record 4", then "Test2" and its verdict word,
    // with the parts separated by middle dots.
    return QString("%1  %2  \u00B7  record %3  \u00B7  %4 %5")
        .arg(LogText(record.model), LogText(record.version))
        .arg(subject.number)
        .arg(test, VerdictWord(verdict));
}

QString HeatmapTitle(const HeatmapSubject& subject) { return RecordTitle(subject, "Test2", subject.record.test2.verdict); }

QString HeatmapSubtitle(const HeatmapSubject& subject) {
    const MutualMatrix& matrix = *subject.record.test2.matrix;
    // Each bool adds 0 or 1, so the counts are the number of cells or rows carrying each mark.
    int starred = 0, deviating = 0, sums = 0, strays = 0;
    for (const MatrixRow& row : matrix.rows) {
        for (const MatrixCell& cell : row.channels) {
            starred += cell.outOfRange;
            deviating += cell.deviation != 0;
        }
        sums += row.deviationSum != 0;
        strays += row.icStrayFlagged;
    }
    return QString("%1  \u00B7  Test1 %2  \u00B7  %3 \u00D7 %4  \u00B7  %5 out of range, %6 deviating, "
                   "%7 over the deviation-sum limit, %8 IC stray flagged")
        .arg(QString::fromStdString(subject.source), VerdictWord(subject.record.test1.verdict))
        .arg(CountedText(static_cast<int>(matrix.rows.size()), "row"), CountedText(matrix.channelCount, "channel"))
        .arg(CountedText(starred, "cell"), CountedText(deviating, "cell"), CountedText(sums, "row"))
        .arg(strays);
}

int HeadingWidth(const HeatmapFonts& fonts, const QString& title, const QString& subtitle) {
    // The heading needs the wider of the title plus the gap and badge, or the subtitle.
    return std::max(QFontMetrics(fonts.title).horizontalAdvance(title) + kBadgeGap + kBadgeWidth,
                    QFontMetrics(fonts.text).horizontalAdvance(subtitle));
}

void DrawHeading(QPainter& painter, const HeatmapFonts& fonts, const QRect& titleRect, const QRect& subtitleRect,
                 const HeatmapSubject& subject, const QString& title, const QString& subtitle) {
    painter.setFont(fonts.title);
    painter.setPen(kInk);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);

    // The run's verdict as the station's panel showed it.
    const bool passed = JudgeRun(subject.record).passed;
    // The badge starts kBadgeGap after the title's measured end, as HeadingWidth allowed. Its
    // verdict comes from judging the whole record, not from the test named in the title.
    const int left = titleRect.left() + QFontMetrics(fonts.title).horizontalAdvance(title) + kBadgeGap;
    const QRect badge(left, titleRect.top(), kBadgeWidth, titleRect.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(passed ? kPassInk : kFailInk);
    painter.drawRoundedRect(badge, 5, 5);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, passed ? "PASS" : "FAIL");

    painter.setFont(fonts.text);
    painter.setPen(kMutedInk);
    painter.drawText(subtitleRect, Qt::AlignLeft | Qt::AlignVCenter, subtitle);
}

CHeatmapLayout LayoutHeatmap(const HeatmapSubject& subject) {
    // New fonts are made here, and the layout measures the heading with the same fonts it keeps
    // for drawing.
    const HeatmapFonts fonts;
    return CHeatmapLayout(*subject.record.test2.matrix, fonts,
                          HeadingWidth(fonts, HeatmapTitle(subject), HeatmapSubtitle(subject)));
}

}  // namespace testlog
