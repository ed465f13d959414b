#pragma once
// The sub-commands of tervex-image; each returns the process exit code.
#include <optional>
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

// The one FILE operand of `command` ("tervex-image inspect") in `args`: nothing when it is
// there, else the exit code (--help, --version or a usage error).
std::optional<int> ReadFileOperand(const char* command, const std::vector<std::string>& args, std::string& path);

// `args` are the words after the command's name.
int RunInspect(const std::vector<std::string>& args);
int RunBuild(const std::vector<std::string>& args);
int RunTarget(const std::vector<std::string>& args);

}  // namespace image
