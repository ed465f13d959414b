// TervexHWCalibration: the calibration and panel test tool on the Qt backend (real windows,
// or off screen on a station without a display). The program ends when its dialog closes.
#include "calibration/dialog/ChkPnPDlg.h"
#include "platform/ProgramIconLook.h"
#include "platform/qt/QtBackend.h"
#include "platform/system/CommandLine.h"

namespace {

constexpr const char* kHelp = R"(Usage: TervexHWCalibration [--help | --version]

Finds the attached R3503-66 touch-screen controller, and on Run makes sure it carries
the expected firmware (by running the update tool copy R3503-66z03_T1.autoupdate
beside the program), calibrates its DAC, runs its short and mutual tests and shows
PASS or FAIL. Every run appends a record to the CSV test log
TervexHWCalibration-YYYYMMDD-hhmmss.csv beside the program. It takes no arguments;
--help and --version are answered without touching a controller or any file.

  -h, --help     show this help and exit
      --version  show the version and exit

Exit status:
  0   the window was closed
  2   the program was started with arguments it does not take; nothing was done
)";

}  // namespace

int main(int argc, char** argv) {
    if (const auto code = platform::ParseNoArguments("TervexHWCalibration", kHelp, argc, argv)) return *code;

    platform::SetProgramIconLook({"C", {0, 128, 0}});
    platform::qt::CQtBackend backend(argc, argv);
    calibration::CZORV_ChkPnPDlg dialog;
    dialog.DoModal();
    return 0;
}
