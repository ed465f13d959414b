#include "platform/qt/DialogFonts.h"

#include <QFont>
#include <QStringList>

namespace platform::qt {

void InstallDialogFontSubstitutes() {
    // The traditional Chinese Ming face of the calibration tool's dialogs: its texts must
    // show as characters, not boxes. "Arial" reaches Liberation Sans through fontconfig.
    QFont::insertSubstitution(QStringLiteral("新細明體"), QStringLiteral("AR PL UMing TW"));
}

}  // namespace platform::qt
