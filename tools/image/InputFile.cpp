#include <filesystem>

#include "tools/image/Commands.h"

namespace image {

std::string FileProblem(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return "no such file";
    if (status.type() == std::filesystem::file_type::directory)
        return "is a folder, not a file";
    if (error)
        return error.message();
    return {};
}

}  // namespace image
