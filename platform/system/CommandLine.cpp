#include "platform/system/CommandLine.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

constexpr int kHelp = 256, kVersion = 257, kFirstLongOnly = 258;

std::string_view FirstWord(std::string_view text) { return text.substr(0, text.find(' ')); }

// What getopt_long refused, for the user. `word` is the argument it stopped at; optopt is
// 0 for an unknown long option, else the refused option's code.
std::string Refusal(const std::string& word, bool missingValue) {
    const bool longOption = optopt >= 256 || word.starts_with("--");
    if (!longOption) {
        const std::string shortOption = "-" + std::string(1, static_cast<char>(optopt));
        return missingValue ? "option '" + shortOption + "' needs a value" : "unknown option '" + shortOption + "'";
    }
    const std::string name = word.substr(2, word.find('=') - 2);
    if (missingValue) return "option '--" + name + "' needs a value";
    if (optopt != 0) return "option '--" + name + "' takes no value";
    return "unknown or ambiguous option '--" + name + "'";
}

}  // namespace

std::optional<int> ParseCommandLine(const CommandLine& line, const std::vector<std::string>& args,
                                    ParsedArguments& parsed) {
    std::string shortOptions = line.stopAtOperand ? "+:h" : ":h";
    std::vector<option> longOptions;
    // A command's own --version (the version of what it writes) stands in place of the
    // program's, which the command's program answers.
    auto own = [&](std::string_view name) {
        for (const KnownOption& known : line.options)
            if (name == known.longName) return true;
        return false;
    };
    longOptions.push_back({"help", no_argument, nullptr, kHelp});
    if (!own("version")) longOptions.push_back({"version", no_argument, nullptr, kVersion});
    for (std::size_t i = 0; i < line.options.size(); ++i) {
        const KnownOption& known = line.options[i];
        const int code = known.shortName ? known.shortName : kFirstLongOnly + static_cast<int>(i);
        longOptions.push_back({known.longName, known.takesValue ? required_argument : no_argument, nullptr, code});
        if (known.shortName) shortOptions += std::string(1, known.shortName) + (known.takesValue ? ":" : "");
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long may reorder the words; it works on copies.
    std::vector<std::string> words = args;
    words.insert(words.begin(), std::string(line.program));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    optind = 0;  // a fresh scan, also for a second command line in the same process
    opterr = 0;
    for (int code; (code = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr)) != -1;) {
        if (code == kHelp || code == 'h') {
            std::fputs(std::string(line.help).c_str(), stdout);
            return 0;
        }
        if (code == kVersion) {
            PrintVersion(line.program);
            return 0;
        }
        if (code == '?' || code == ':') return UsageError(line.program, Refusal(argv[optind - 1], code == ':'));
        for (std::size_t i = 0; i < line.options.size(); ++i) {
            const KnownOption& known = line.options[i];
            if (code == (known.shortName ? known.shortName : kFirstLongOnly + static_cast<int>(i)))
                parsed.options.emplace_back(known.longName, optarg ? optarg : "");
        }
    }
    for (int i = optind; i < argc; ++i) parsed.operands.emplace_back(argv[i]);
    return std::nullopt;
}

std::optional<int> ReadCommandLine(const BoundCommandLine& line, const std::vector<std::string>& args,
                                   std::vector<std::string>& operands) {
    CommandLine known{line.program, line.help, {}, line.stopAtOperand};
    for (const BoundOption& bound : line.options) known.options.push_back(bound.option);
    ParsedArguments parsed;
    if (const auto code = ParseCommandLine(known, args, parsed)) return code;
    for (const auto& option : parsed.options) {
        // The parser yields only the options it was given, so each has its taker.
        const auto bound = std::find_if(line.options.begin(), line.options.end(),
                                        [&](const BoundOption& b) { return option.first == b.option.longName; });
        if (const std::string problem = bound->take(option.second); !problem.empty())
            return line.refuse ? line.refuse(problem) : UsageError(line.program, problem);
    }
    operands = std::move(parsed.operands);
    return std::nullopt;
}

std::optional<int> ParseNoArguments(std::string_view program, std::string_view help, int argc, char** argv) {
    ParsedArguments parsed;
    if (const auto code = ParseCommandLine({program, help, {}}, std::vector<std::string>(argv + 1, argv + argc), parsed))
        return code;
    if (!parsed.operands.empty()) return UsageError(program, "takes no arguments, not '" + parsed.operands[0] + "'");
    return std::nullopt;
}

int UsageError(std::string_view program, std::string_view problem) {
    std::fprintf(stderr, "%.*s: %.*s\nTry '%.*s --help' for more information.\n", static_cast<int>(program.size()),
                 program.data(), static_cast<int>(problem.size()), problem.data(), static_cast<int>(program.size()),
                 program.data());
    return kExitUsage;
}

// One literal, so `tervex-station status` can read a station's version from its platform
// library without starting a program of it.
constexpr const char* kVersionStamp = "(Tervex station tools) " TERVEX_VERSION;

void PrintVersion(std::string_view program) {
    const std::string_view name = FirstWord(program);
    std::printf("%.*s %s\n", static_cast<int>(name.size()), name.data(), kVersionStamp);
}

}  // namespace platform
