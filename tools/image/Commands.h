#pragma once
// The sub-commands of tervex-image; each returns the process exit code.
#include <string>
#include <vector>

namespace image {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

int RunInspect(const std::vector<std::string>& args);
int RunBuild(const std::vector<std::string>& args);
void PrintUsage();

}  // namespace image
