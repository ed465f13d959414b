#pragma once
// The sub-commands of tervex-image; each returns the process exit code.
#include <string>
#include <vector>

namespace image {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// The whole --help text of tervex-image and its commands.
extern const char* const kUsage;

// Why `path` cannot be read as an input file (missing, a folder, ...); "" when it can
// be tried.
std::string FileProblem(const std::string& path);

// `args` are the words after the command's name.
int RunInspect(const std::vector<std::string>& args);
int RunBuild(const std::vector<std::string>& args);
int RunTarget(const std::vector<std::string>& args);

}  // namespace image
