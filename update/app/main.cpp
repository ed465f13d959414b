// TervexAutoUpdate: the update tool on the Qt backend (real windows, or off screen on a
// station without a display).
#include <memory>
#include "platform/qt/QtBackend.h"
#include "platform/system/CommandLine.h"
#include "update/app/UpdateApp.h"
#include "update/page/UpdatePage.h"

namespace {

// Printed by ParseNoArguments for --help. Its exit statuses are the codes InitInstance returns,
// plus 2 for arguments refused before anything runs.
constexpr const char* kHelp = R"(Usage: TervexAutoUpdate [--help | --version]

Brings the attached touch-screen controller to the target firmware that
TervexUpdate.ini beside the program names, writes the outcome into
FW_UpdateResult.txt beside it and ends. It takes no arguments: everything it does
comes from the settings file. Only --help and --version are answered, without
touching a controller, the lock or any file.

  -h, --help     show this help and exit
      --version  show the version and exit

Exit status:
  1   the controller runs the target firmware (verified after the update, or
      found already on it)
  0   anything else: the update failed or was refused, the declaration was not
      accepted, another copy runs, or the window was closed before the end
  2   the program was started with arguments it does not take; nothing was done

With the automatic start on (the delivered settings), an earlier
FW_UpdateResult.txt is replaced with a Fail that says "not yet updated" as the
update starts (after the declaration, when one is shown), before it waits for a
controller; only a verified target writes Pass. A declined declaration writes nothing.
)";

}  // namespace

// Arguments are checked before the backend or app exists, so a refused call returns its code with
// nothing created.
int main(int argc, char** argv) {
    // Read before anything else: --help and --version touch no controller, lock or file.
    if (const auto code = platform::ParseNoArguments("TervexAutoUpdate", kHelp, argc, argv)) return *code;

    // Declared before the app, so the backend is destroyed after it.
    platform::qt::CQtBackend backend(argc, argv);
    // The page is built only when InitInstance asks for it, after the declaration gate.
    CUpdateApp app([] { return std::make_unique<CUpdatePage>(); },
                   [](const platform::CPropertyPage& page) {
                       // The downcast holds because the factory above only makes CUpdatePage; the
                       // two lambdas must change together.
                       return static_cast<const CUpdatePage&>(page).ClosingExitCode();
                   });
    // The result of InitInstance becomes the process exit status.
    return app.InitInstance();
}
