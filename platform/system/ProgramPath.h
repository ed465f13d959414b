#pragma once
// The running program's file and the files that lie beside it (settings, images,
// result files, the device console, the update tool copy).
#include <string>
#include <string_view>

namespace platform {

// Full path of the running program file (/proc/self/exe), or the path a test set.
std::string ProgramPath();
// Makes ProgramPath answer `path` (tests place "the program" in a temporary folder);
// an empty path restores the real one.
void SetProgramPath(std::string path);

// `path` with everything after its last '/' replaced by `name`; just `name` when the
// path has no '/'.
std::string ReplaceFileName(std::string_view path, std::string_view name);
// ReplaceFileName(ProgramPath(), name).
std::string BesideProgram(std::string_view name);

}  // namespace platform
