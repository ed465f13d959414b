#include "update/engine/StepText.h"

#include "update/page/UpdatePage.h"

namespace engine {

std::string PercentText(int value) { return " " + std::to_string(value) + " %"; }

int StepError(CUpdatePage& page, const std::string& boxText, const std::string& caption, std::string_view logText,
              platform::BoxIcon icon) {
    if (!page.settings.autoRetry) platform::MessageBox(&page, boxText, caption, icon);
    page.resultLog += ToolLine(logText);
    return 0;
}

}  // namespace engine
