/*
 * Gives the program's path from a test override held under a mutex, else from the /proc/self/exe
 * link, and builds sibling paths by swapping the last path component.
 */
#include "platform/system/ProgramPath.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace platform {
namespace {

std::mutex overrideMutex;
std::string overridePath;

}  // namespace

std::string ProgramPath() {
    {
        std::lock_guard lock(overrideMutex);
        if (!overridePath.empty()) return overridePath;
    }
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // An unreadable link gives an empty path, so BesideProgram then returns just the name.
    return error ? std::string() : self.string();
}

void SetProgramPath(std::string path) {
    std::lock_guard lock(overrideMutex);
    overridePath = std::move(path);
}

std::string ReplaceFileName(std::string_view path, std::string_view name) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::string(name);
    // "/opt/t/run" and "x" give "/opt/t/x".
    std::string result(path.substr(0, slash + 1));
    result += name;
    return result;
}

std::string BesideProgram(std::string_view name) { return ReplaceFileName(ProgramPath(), name); }

}  // namespace platform
