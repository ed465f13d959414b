#pragma once
// The sub-commands of tervex-testlog; each returns the process exit code.
#include <string>
#include <vector>

namespace testlog {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a file cannot be read or is not a test log
inline constexpr int kExitUsage = 2;

int RunShow(const std::vector<std::string>& args);
int RunHeatmap(const std::vector<std::string>& args);
int RunSummary(const std::vector<std::string>& args);
int RunCollect(const std::vector<std::string>& args);
int RunReport(const std::vector<std::string>& args);
int RunRuns(const std::vector<std::string>& args);
// The whole --help text.
extern const char* const kUsage;
// Prints `problem` and where to find the usage on standard error; returns kExitUsage.
int UsageError(const std::string& problem);

}  // namespace testlog
