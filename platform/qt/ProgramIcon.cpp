/*
 * Draws the program icon at 16, 32 and 48 pixels from a look made of a background colour and a
 * letter. The icon is a rounded square with the letter in bold white Arial at three quarters of
 * the side.
 */
#include "platform/qt/ProgramIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "platform/ProgramIconLook.h"
#include "platform/qt/Text.h"

namespace platform::qt {
namespace {

QPixmap DrawProgramIcon(int side, const ProgramIconLook& look) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(look.background.red, look.background.green, look.background.blue));
    painter.setPen(Qt::NoPen);
    // The corner radius is a sixth of the side, for example 8 pixels at 48.
    painter.drawRoundedRect(QRectF(0, 0, side, side), side / 6.0, side / 6.0);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(side * 3 / 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, ToQString(look.letter));
    return pixmap;
}

}  // namespace

QIcon ProgramIcon(int resourceId) {
    // Id 0 gives an empty icon.
    if (resourceId == 0) return QIcon();
    // Any other id gets the style's desktop icon.
    if (resourceId != kProgramIconId) return QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
    QIcon icon;
    const ProgramIconLook look = GetProgramIconLook();
    for (int side : {16, 32, 48}) icon.addPixmap(DrawProgramIcon(side, look));
    return icon;
}

}  // namespace platform::qt
