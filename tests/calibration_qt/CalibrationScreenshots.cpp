// Writes pictures of the calibration tool's real windows, as the Qt backend shows them:
//   calibration-ready.png      the main window with its controller, ready to go
//   calibration-countdown.png  the same window a second after Run was clicked and confirmed
//   calibration-about.png      the About box
// into the folder given as the only argument. The controller comes from the simulator the
// device library finds; the run stops before its firmware check.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <optional>

#include "calibration/dialog/AboutDlg.h"
#include "calibration/dialog/ChkPnPDlg.h"
#include "calibration/dialog/ChkPnPDlgIds.h"
#include "platform/EventLoop.h"
#include "platform/ProgramIconLook.h"
#include "platform/qt/QtBackend.h"
#include "tests/qt/ScreenshotFolder.h"

namespace {

// The panel repaints every 100 ms; after a second a window shows its settled state.
constexpr int kSettleMs = 1000;

// Confirms the box that asks not to touch the panel, as the operator does.
void ConfirmBox() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box->accept();
        return;
    }
    QTimer::singleShot(50, ConfirmBox);
}

bool MainWindow(platform::qt::CQtBackend& backend, const QDir& folder) {
    calibration::CZORV_ChkPnPDlg dialog;
    bool saved = true;
    QTimer::singleShot(kSettleMs, [&] {
        saved = SaveScreenshot(backend.Grab(dialog), folder, "calibration-ready.png") && saved;
        QTimer::singleShot(50, ConfirmBox);
        QTimer::singleShot(0, [&] { dialog.Click(calibration::kRunButton); });
    });
    // The countdown has reached 2 a little after a second past the confirmed box.
    QTimer::singleShot(kSettleMs + 1500, [&] {
        saved = SaveScreenshot(backend.Grab(dialog), folder, "calibration-countdown.png") && saved;
        platform::RequestQuit(0);
    });
    dialog.DoModal();
    platform::TakeQuitCode();
    return saved && dialog.run.state == calibration::StateCountdown;
}

bool About(platform::qt::CQtBackend& backend, const QDir& folder) {
    calibration::CAboutDlg about;
    bool saved = false;
    QTimer::singleShot(kSettleMs, [&] {
        saved = SaveScreenshot(backend.Grab(about), folder, "calibration-about.png");
        about.EndDialog(platform::IDOK);
    });
    about.DoModal();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    std::optional<QDir> output = ScreenshotFolder(argc, argv, exitCode);
    if (!output) return exitCode;
    const QDir& folder = *output;
    platform::SetProgramIconLook({"C", {0, 128, 0}});
    platform::qt::CQtBackend backend(argc, argv);
    bool ok = MainWindow(backend, folder);
    ok = About(backend, folder) && ok;
    return ok ? 0 : 1;
}
