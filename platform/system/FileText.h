#pragma once
// Whole-file reading and all-or-nothing replacement of a file's contents.
#include <string>
#include <string_view>

namespace platform {

// Reads the whole file into `content`; false (with errno in `error`) when it cannot.
bool ReadWholeFile(const std::string& path, std::string& content, int& error);

// Writes `content` to a temporary file beside `path`, flushes it to disk and renames
// it over `path`: readers see the old file or the new one, never a mixture, and a
// failure leaves the old file as it was. An existing file keeps its permissions.
bool ReplaceFile(const std::string& path, std::string_view content);

}  // namespace platform
