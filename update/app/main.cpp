// TervexAutoUpdate: the update tool on the Qt backend (real windows, or off screen on a
// station without a display).
#include <memory>

#include "platform/qt/QtBackend.h"
#include "update/app/UpdateApp.h"
#include "update/page/UpdatePage.h"

int main(int argc, char** argv) {
    platform::qt::CQtBackend backend(argc, argv);
    CUpdateApp app([] { return std::make_unique<CUpdatePage>(); },
                   [](const platform::CPropertyPage& page) {
                       return static_cast<const CUpdatePage&>(page).ClosingExitCode();
                   });
    return app.InitInstance();
}
