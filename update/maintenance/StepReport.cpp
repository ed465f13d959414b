/*
 * Formats the steps' messages with the tool prefix and CRLF line end, then sends them to the debug
 * output or appends them to the page's result log. It also shows boxes owned by the page.
 */
#include "update/maintenance/StepReport.h"

#include "platform/DebugOutput.h"

namespace maintenance {

std::string ToolLine(std::string_view text) {
    std::string line = "[TervexUpdate] ";
    line += text;
    line += "\r\n";
    return line;
}

void DebugLine(std::string_view text) { platform::DebugOutput(ToolLine(text)); }

void LogLine(const CMaintenanceContext& page, std::string_view text) { page.resultLog += ToolLine(text); }

void PageBox(const CMaintenanceContext& page, const std::string& text, const std::string& caption,
             platform::BoxIcon icon) {
    platform::MessageBox(page.page, text, caption, icon);
}

int RetryableError(const CMaintenanceContext& page, std::string_view text, bool silenced) {
    // The text is logged even when silenced, and the function returns 0 so that a step can return
    // the call directly.
    if (!silenced) PageBox(page, std::string(text) + "\r\nPlease try again.", "Error!", platform::BoxIcon::Warning);
    LogLine(page, text);
    return 0;
}

}  // namespace maintenance
