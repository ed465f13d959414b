// TervexHWCalibration: the calibration and panel test tool on the Qt backend (real windows,
// or off screen on a station without a display). The program ends when its dialog closes.
#include "calibration/dialog/ChkPnPDlg.h"
#include "platform/ProgramIconLook.h"
#include "platform/qt/QtBackend.h"

int main(int argc, char** argv) {
    platform::SetProgramIconLook({"C", {0, 128, 0}});
    platform::qt::CQtBackend backend(argc, argv);
    calibration::CZORV_ChkPnPDlg dialog;
    dialog.DoModal();
    return 0;
}
