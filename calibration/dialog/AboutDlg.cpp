/*
 * Builds the About dialog from its template and gives it the program icon.
 */
#include "calibration/dialog/AboutDlg.h"

#include "calibration/dialog/ChkPnPDlgIds.h"
#include "calibration/dialog/ChkPnPDlgTemplate.h"

namespace calibration {

CAboutDlg::CAboutDlg() : platform::CDialog(AboutDialogTemplate()) { SetIcon(kProgramIcon); }

}  // namespace calibration
