#pragma once
// The commands of tervex-testlog: one table names each with its usage and help and the
// function that runs it; --help and the dispatch are made from it.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/CommandLine.h"

namespace testlog {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a file cannot be read or is not a test log
inline constexpr int kExitUsage = platform::kExitUsage;

// Runs a command on its words after its name; `help` is the whole --help text. Returns
// the process exit code.
using CommandFunction = int (*)(const std::vector<std::string>& args, std::string_view help);

struct Command {
    const char* name;
    const char* alias;      // another name for it, or nullptr
    const char* arguments;  // its usage line after the name
    const char* help;       // its paragraph of the --help text after the name
    CommandFunction run;
};

int RunShow(const std::vector<std::string>& args, std::string_view help);
int RunHeatmap(const std::vector<std::string>& args, std::string_view help);
int RunSummary(const std::vector<std::string>& args, std::string_view help);

// The command named `name` (or its alias); nullptr for none.
const Command* FindCommand(std::string_view name);
// The whole --help text.
std::string HelpText();
// Prints `problem` and where to find the usage on standard error; returns kExitUsage.
inline int UsageError(const std::string& problem) { return platform::UsageError("tervex-testlog", problem); }

// Reads a whole decimal number from `from` to `to`; false for anything else.
inline bool ReadNumber(const std::string& value, int from, int to, int& number) {
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return error == std::errc() && end == value.data() + value.size() && number >= from && number <= to;
}

}  // namespace testlog
