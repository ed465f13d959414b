/*
 * Shared helpers for commands taking one FILE: one parses the words, giving an exit code to return
 * or nullopt with the path set; the other names why a path is unusable, or returns empty.
 */
#include <filesystem>

#include "platform/system/CommandLine.h"
#include "tools/image/Commands.h"

namespace image {

std::string FileProblem(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Type tests come first so a missing path reads as such, whatever the error holds.
    if (status.type() == std::filesystem::file_type::not_found)
        return "no such file";
    if (status.type() == std::filesystem::file_type::directory)
        return "is a folder, not a file";
    if (error)
        return error.message();
    return {};
}

std::optional<int> ReadFileOperand(const char* command, const std::vector<std::string>& args, std::string& path)
{
    platform::ParsedArguments parsed;
    if (const auto code = platform::ParseCommandLine({command, kUsage, {}}, args, parsed))
        return code;
    if (parsed.operands.size() != 1)
        return platform::UsageError(command, "takes one FILE");
    path = parsed.operands[0];
    return std::nullopt;
}

}  // namespace image
