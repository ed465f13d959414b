#pragma once
// Reading back what a picture shows: the colour that fills a box, and whether it reads as
// pale or strong.
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <map>

namespace testlog::test {

// The colour that fills most of a box: its background, whatever text stands on it.
inline QRgb Fill(const QImage& image, const QRect& box) {
    std::map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

inline bool AnyPixel(const QImage& image, const QRect& area, bool (*test)(QRgb)) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

// Every channel of the colour high: a tint at most.
inline bool Pale(QRgb colour) { return std::min({qRed(colour), qGreen(colour), qBlue(colour)}) >= 175; }
// One channel low: a colour that stands out.
inline bool Strong(QRgb colour) { return std::min({qRed(colour), qGreen(colour), qBlue(colour)}) < 120; }
inline bool Reddish(QRgb colour) { return qRed(colour) > qBlue(colour) + 15; }
inline bool Bluish(QRgb colour) { return qBlue(colour) > qRed(colour) + 15; }

}  // namespace testlog::test
