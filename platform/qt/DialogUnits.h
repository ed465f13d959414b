#pragma once
// Dialog units to pixels through the dialog font's metrics: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth of its
// character height, each product rounded to the nearest pixel.
#include <QFont>
#include <QRect>

namespace platform::qt {

struct DialogBaseUnits {
    int x = 0;  // average character width in pixels
    int y = 0;  // character height in pixels
};

DialogBaseUnits BaseUnits(const QFont& font);
QRect DialogRect(const DialogBaseUnits& units, int x, int y, int width, int height);
QSize DialogSize(const DialogBaseUnits& units, int width, int height);

}  // namespace platform::qt
