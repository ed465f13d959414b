// Which target entry the update works towards, chosen once at initialisation, and whether
// the controller is a multi-model one.
#include "platform/DebugOutput.h"
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

bool CUpdatePage::SelectTargetEntry() {
    if (!settings.checkModel) {
        targetIndex = 0;
    } else if (image::IsLoaderKind(controllerKind)) {
        platform::MessageBox(this, "Check Model with Boot loader!", "TervexUpdate", platform::BoxIcon::Warning);
        targetIndex = 0;
    } else if (settings.autoRun) {
        targetIndex = 0;
    } else {
        // The last entry whose model equals the controller's wins. An entry without a
        // model is not configured and never matches, not even a controller reporting none.
        engine::MakeUpper(texts.modelName);
        for (int i = 0; i < static_cast<int>(settings.targets.size()); ++i) {
            std::string& model = settings.targets[i].model;
            engine::MakeUpper(model);
            if (!model.empty() && model == texts.modelName) targetIndex = i;
        }
    }
    if (targetIndex >= 0) return true;

    platform::MessageBox(this, "Check ModelName Fail!", "TervexUpdate", platform::BoxIcon::Error);
    platform::RequestQuit(0);
    return false;
}

void CUpdatePage::NoteMultiModel() {
    if (texts.modelName.compare(0, 8, "ZOVA3802") != 0) return;
    platform::DebugOutput("[TervexUpdate] ZOVA3802, multi-model controller.\r\n");
    multiModel = 1;
}
