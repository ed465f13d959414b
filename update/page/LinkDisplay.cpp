// The link display: the window title names the tool, the customer and the family of the
// connected controller, and says when no controller is linked.
#include "update/engine/UpdateRecord.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

void CUpdatePage::ShowLink() {
    platform::CWindow& main = MainWindow();
    main.SetIcon(kToolIconId);

    std::string title = std::string(engine::kProgramTitle) + "-" + settings.caseName;
    const image::ControllerKind kind = controllerKind;
    if (image::IsApplicationKind(kind)) {
        if (const image::ControllerFamily* family = image::FamilyByKind(kind)) title += family->titleLabel;
    }
    if (deviceHandle) {
        main.SetTitle(title);
        texts.statusLine = "Device installed.\r\n";
    } else {
        main.SetTitle(title + " - No Link");
        texts.statusLine = "Device removed.\r\n";
    }
}
