#pragma once
// The command-line conventions every program and command of the station tools keeps:
// GNU-style options read by getopt_long ("--opt value", "--opt=value", "-o value",
// unique abbreviations, "--" ending the options), --help and --version on standard
// output with exit code 0, and a usage error on standard error with exit code 2.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

inline constexpr int kExitUsage = 2;

struct KnownOption {
    const char* longName;
    char shortName = 0;  // 0: long name only
    bool takesValue = false;
};

struct CommandLine {
    std::string_view program;  // as messages name it, "tervex-image build"
    std::string_view help;     // the whole --help text
    std::vector<KnownOption> options;  // an option named "version" replaces --version
    // Options end at the first operand, which names a command whose own words follow.
    bool stopAtOperand = false;
};

struct ParsedArguments {
    std::vector<std::pair<std::string, std::string>> options;  // long name and value, in order
    std::vector<std::string> operands;
};

// Reads `args` (the words after the program or command name). Returns the exit code when
// the caller is to end now: 0 after --help or --version was printed, kExitUsage after a
// usage error was printed; nothing when `parsed` holds the command line.
std::optional<int> ParseCommandLine(const CommandLine& line, const std::vector<std::string>& args,
                                    ParsedArguments& parsed);

// An option and what takes its value: the taker returns empty when the value is right,
// else what is wrong with it.
struct BoundOption {
    KnownOption option;
    std::function<std::string(const std::string& value)> take;
};

struct BoundCommandLine {
    std::string_view program;  // as messages name it
    std::string_view help;     // the whole --help text
    std::vector<BoundOption> options;
    // Prints a value's problem and returns the exit code; by default a usage error of `program`.
    std::function<int(const std::string& problem)> refuse = nullptr;
    bool stopAtOperand = false;  // as CommandLine's
};

// ParseCommandLine over the options of `line`, then each option's value, in the order
// given, handed to its taker. Returns the exit code when the caller is to end now: as
// ParseCommandLine, or what `refuse` returns for the first value a taker refused; nothing
// when `operands` holds the operands.
std::optional<int> ReadCommandLine(const BoundCommandLine& line, const std::vector<std::string>& args,
                                   std::vector<std::string>& operands);

// For a program that takes no arguments but --help and --version: the exit code when it
// is to end now (as ParseCommandLine; any other argument is a usage error).
std::optional<int> ParseNoArguments(std::string_view program, std::string_view help, int argc, char** argv);

// "PROGRAM: PROBLEM" and where to find the usage, on standard error; returns kExitUsage.
int UsageError(std::string_view program, std::string_view problem);

// "PROGRAM (Tervex station tools) VERSION" on standard output.
void PrintVersion(std::string_view program);

}  // namespace platform
