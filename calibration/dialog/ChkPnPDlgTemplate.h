#pragma once
// The calibration tool's resources: the main dialog (102), the About dialog (100) and the
// text of its system-menu entry (101).
#include <string>

#include "platform/Dialog.h"

namespace calibration {

const platform::DialogTemplate& MainDialogTemplate();
const platform::DialogTemplate& AboutDialogTemplate();
// String resource 101.
std::string AboutMenuText();

}  // namespace calibration
