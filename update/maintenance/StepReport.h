#pragma once
// How the maintenance steps tell what happened: debug lines and result-log lines carry
// the tool's prefix and line end; message boxes are modal on the page.
#include <string>
#include <string_view>

#include "platform/Prompter.h"
#include "update/maintenance/Maintenance.h"

namespace maintenance {

// "[TervexUpdate] " + text + "\r\n"
std::string ToolLine(std::string_view text);
// Writes ToolLine(text) to the debug output.
void DebugLine(std::string_view text);
// Appends ToolLine(text) to the page's result log.
void LogLine(const CMaintenanceContext& page, std::string_view text);
// A box on the page with an OK button.
void PageBox(const CMaintenanceContext& page, const std::string& text, const std::string& caption,
             platform::BoxIcon icon);
// Logs `text` and, unless `silenced`, shows it on the page as "Error!" with the
// "Please try again." line.
int RetryableError(const CMaintenanceContext& page, std::string_view text, bool silenced);

}  // namespace maintenance
