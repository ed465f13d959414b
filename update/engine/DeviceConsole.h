#pragma once
// The device console, an outside program beside the update tool that removes the
// controller from the system and has it detected again.
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view kDeviceConsoleName = "devcon.exe";

// "remove \"*<id>*\" " where <id> is the upper-cased device path from four characters
// after "HID#" up to the next '&'; empty when the path has no "HID#".
std::string DeviceConsoleRemoveArguments(std::string_view devicePath);
// Runs the console with `arguments`, without a shell, and waits for it. Tells the user
// when it cannot be started or ends with a code other than 0; the step goes on.
void RunDeviceConsole(const std::string& program, std::string_view arguments);

}  // namespace engine
