// Writes pictures of the update tool's real windows, as the Qt backend shows them:
//   update-page.png   the sheet with the update page (dialog 129), idle, no controller
//   declaration.png   the declaration and disclaimer window
// into the folder given as the only argument. The station is a scratch folder, so no
// settings file or remembered answer of the machine is read or written.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <fstream>
#include <memory>

#include "platform/Dialog.h"
#include "platform/EventLoop.h"
#include "platform/qt/QtBackend.h"
#include "tests/qt/ScreenshotFolder.h"
#include "platform/qt/WindowFrame.h"
#include "platform/system/ProgramPath.h"
#include "update/app/DeclarationWindow.h"
#include "update/page/UpdatePage.h"

namespace {

// The banner repaints every 200 ms; after a second the page shows its settled state.
constexpr int kSettleMs = 1000;

bool UpdatePage(platform::qt::CQtBackend& backend, const QDir& folder) {
    platform::CPropertySheet sheet;
    auto page = std::make_unique<CUpdatePage>();
    sheet.AddPage(page.get());
    bool saved = false;
    QTimer::singleShot(kSettleMs, [&] {
        saved = SaveScreenshot(backend.Grab(sheet), folder, "update-page.png");
        platform::RequestQuit(0);
    });
    sheet.DoModal();
    platform::TakeQuitCode();
    return saved;
}

bool Declaration(platform::qt::CQtBackend& backend, const QDir& folder) {
    DeclarationWindow declaration;
    declaration.Reset();
    bool saved = false;
    // Grab once the window has painted, then close it by its close box: nothing is
    // remembered.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* frame = static_cast<platform::qt::CWindowFrame*>(backend.Widget(declaration.Window()));
        if (!frame || frame->Picture().isNull()) return;
        user.stop();
        saved = SaveScreenshot(backend.Grab(declaration.Window()), folder, "declaration.png");
        frame->close();
    });
    user.start(50);
    declaration.Show();
    declaration.Release();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    std::optional<QDir> output = ScreenshotFolder(argc, argv, exitCode);
    if (!output) return exitCode;
    const QDir& folder = *output;
    platform::qt::CQtBackend backend(argc, argv);
    QTemporaryDir station;
    if (!station.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", QDir(station.path()).filePath("config").toLocal8Bit());
    platform::SetProgramPath(QDir(station.path()).filePath("TervexAutoUpdate").toStdString());
    // An idle page: no automatic start, no model check that would end the tool at once.
    std::ofstream(QDir(station.path()).filePath("TervexUpdate.ini").toStdString())
        << "[FW_UPDATE_PARAM]\r\nAutoRun=0\r\nCheckModel=0\r\n";

    bool ok = UpdatePage(backend, folder);
    ok = Declaration(backend, folder) && ok;
    return ok ? 0 : 1;
}
