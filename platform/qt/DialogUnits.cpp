#include "platform/qt/DialogUnits.h"

#include <QFontMetrics>

namespace platform::qt {
namespace {

// a * b / c rounded half away from zero, as the dialog manager scales.
int ScaleRounded(int a, int b, int c) {
    long long product = static_cast<long long>(a) * b;
    long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DialogBaseUnits BaseUnits(const QFont& font) {
    QFontMetrics metrics(font);
    // The average width over the 52 letters, rounded the way the dialog manager does.
    int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

QRect DialogRect(const DialogBaseUnits& units, int x, int y, int width, int height) {
    return QRect(ScaleRounded(x, units.x, 4), ScaleRounded(y, units.y, 8), ScaleRounded(width, units.x, 4),
                 ScaleRounded(height, units.y, 8));
}

QSize DialogSize(const DialogBaseUnits& units, int width, int height) {
    return QSize(ScaleRounded(width, units.x, 4), ScaleRounded(height, units.y, 8));
}

}  // namespace platform::qt
