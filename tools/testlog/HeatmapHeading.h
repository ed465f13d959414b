#pragma once
// The heading of a record's picture: the title with the run's verdict badge beside it,
// and the subtitle with the file and what the picture holds. Also the inks the pictures
// share.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include "tools/testlog/Heatmap.h"

namespace testlog {

inline const QColor kInk{33, 33, 33};
inline const QColor kMutedInk{110, 110, 110};
inline const QColor kFailInk{200, 30, 30};
inline const QColor kPassInk{30, 140, 60};

constexpr int kBadgeWidth = 70;
constexpr int kBadgeGap = 16;  // between the title and the badge

// "R3503-66  03_T1  ·  record 2  ·  Test2 Fail", naming the test the picture shows.
QString RecordTitle(const HeatmapSubject& subject, const char* test, Verdict verdict);
QString HeatmapTitle(const HeatmapSubject& subject);
QString HeatmapSubtitle(const HeatmapSubject& subject);
// What a heading of these texts needs across.
int HeadingWidth(const HeatmapFonts& fonts, const QString& title, const QString& subtitle);
void DrawHeading(QPainter& painter, const HeatmapFonts& fonts, const QRect& titleRect, const QRect& subtitleRect,
                 const HeatmapSubject& subject, const QString& title, const QString& subtitle);

// A white picture of `size` with `subject` drawn into it by a `Painter`.
template <class Painter>
QImage PaintPicture(const QSize& size, const HeatmapSubject& subject) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    Painter(subject, image).Draw();
    return image;
}

}  // namespace testlog
