// How every program reads its command line: what it takes, what it refuses and with which
// message, and what --help and --version print.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/CommandLine.h"

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// A command whose options are given as {long name, short letter, takes a value}: 'o' is the short
// spelling of output, and 0 means there is no short spelling. Its own version option takes a
// value, unlike the --version that kTop answers.
const platform::CommandLine kBuild{"tool build",
                                   "Usage: tool build -o FILE\n",
                                   {{"output", 'o', true}, {"force", 0, false}, {"version", 0, true}}};
// Like kBuild but with a trailing true. The tests expect this line to stop taking options at its
// first operand, unlike kBuild, which still reads --force after the operand x. They also expect it
// to answer --version with the version line and to refuse a value for it.
const platform::CommandLine kTop{"tool", "Usage: tool COMMAND\n", {{"socket", 0, true}}, true};

// code stays empty when the program should go on with what was parsed. A value is the status to
// exit with: 0 after help or version, kExitUsage after a refusal.
struct Outcome {
    std::optional<int> code;
    platform::ParsedArguments parsed;
    std::string out, err;
};

// Runs one parse with standard output and standard error captured, so each case can check exactly
// what was printed. Both captures must start before the call and be collected after it; otherwise
// output leaks into the test log.
Outcome Parse(const platform::CommandLine& line, const std::vector<std::string>& args) {
    Outcome outcome;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    outcome.code = platform::ParseCommandLine(line, args, outcome.parsed);
    outcome.out = testing::internal::GetCapturedStdout();
    outcome.err = testing::internal::GetCapturedStderr();
    return outcome;
}

// Options come back as (long name, value) pairs in command-line order, with an empty value for a
// flag. A repeated option gives one pair per use, as the --version case shows, and every word
// after -- is an operand.
TEST(CommandLine, TakesOptionsInEveryGnuSpelling) {
    const struct {
        std::vector<std::string> args;
        Options options;
        std::vector<std::string> operands;
    } cases[] = {
        {{"--output", "a.35p"}, {{"output", "a.35p"}}, {}},
        {{"--output=a.35p"}, {{"output", "a.35p"}}, {}},
        {{"-o", "a.35p"}, {{"output", "a.35p"}}, {}},
        {{"-oa.35p"}, {{"output", "a.35p"}}, {}},
        {{"--out", "a.35p"}, {{"output", "a.35p"}}, {}},  // a unique abbreviation
        {{"--output="}, {{"output", ""}}, {}},
        {{"x", "--force", "y"}, {{"force", ""}}, {"x", "y"}},
        {{"--", "--force", "-o"}, {}, {"--force", "-o"}},
        // A command's own --version takes its value.
        {{"--version", "04_A0", "--version=05_B1"}, {{"version", "04_A0"}, {"version", "05_B1"}}, {}},
    };
    // c.args[0] labels a failing case, so every case in the table needs at least one argument.
    for (const auto& c : cases) {
        const Outcome outcome = Parse(kBuild, c.args);
        EXPECT_FALSE(outcome.code) << c.args[0];
        EXPECT_EQ(outcome.parsed.options, c.options) << c.args[0];
        EXPECT_EQ(outcome.parsed.operands, c.operands) << c.args[0];
        // A successful parse prints nothing to either stream.
        EXPECT_EQ(outcome.out + outcome.err, "") << c.args[0];
    }
}

// Each refusal prints '<program>: <problem>' and a pointer to --help on standard error, and
// nothing on standard output. The problem names the option as written before any '=', so
// --colour=red is reported as '--colour'. --help is refused a value even though kBuild does not
// list it.
TEST(CommandLine, RefusesWithAUsageErrorOnStandardError) {
    const struct {
        // These are references to the file-level command lines, which outlive the table.
        const platform::CommandLine& line;
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {kBuild, {"--colour", "red"}, "unknown or ambiguous option '--colour'"},
        {kBuild, {"--colour=red"}, "unknown or ambiguous option '--colour'"},
        {kBuild, {"-x"}, "unknown option '-x'"},
        {kBuild, {"--output"}, "option '--output' needs a value"},
        {kBuild, {"-o"}, "option '-o' needs a value"},
        {kBuild, {"--force=yes"}, "option '--force' takes no value"},
        {kBuild, {"--help=me"}, "option '--help' takes no value"},
        {kTop, {"--version=2"}, "option '--version' takes no value"},
        {kTop, {"--socket"}, "option '--socket' needs a value"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Parse(c.line, c.args);
        EXPECT_EQ(outcome.code, platform::kExitUsage) << c.args[0];
        EXPECT_EQ(outcome.out, "") << c.args[0];
        EXPECT_EQ(outcome.err, std::string(c.line.program) + ": " + c.problem + "\nTry '" +
                                   std::string(c.line.program) + " --help' for more information.\n");
    }
}

// Help prints the usage text unchanged, and version prints a line built from the program name and
// the TERVEX_VERSION string macro. Both go to standard output with code 0. In the second case -h
// is answered, and the unknown --colour after it is never reported. In the third case --socket
// takes its value s before --version is reached.
TEST(CommandLine, AnswersHelpAndVersionOnStandardOutput) {
    const struct {
        const platform::CommandLine& line;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {kBuild, {"--help"}, "Usage: tool build -o FILE\n"},
        {kBuild, {"-h", "--colour"}, "Usage: tool build -o FILE\n"},
        {kTop, {"--socket", "s", "--version"}, "tool (Tervex station tools) " TERVEX_VERSION "\n"},
        {kTop, {"-h"}, "Usage: tool COMMAND\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Parse(c.line, c.args);
        EXPECT_EQ(outcome.code, 0) << c.args[0];
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(CommandLine, OptionsBeforeACommandStopAtItsName) {
    // The command's words are its own, even those that look like options; a second
    // reading of them starts afresh.
    const Outcome top = Parse(kTop, {"--socket=/tmp/s", "build", "-o", "x.35p", "--force"});
    ASSERT_FALSE(top.code);
    EXPECT_EQ(top.parsed.options, (Options{{"socket", "/tmp/s"}}));
    // The first operand ends option reading for kTop: build and every word after it, -o and
    // --force included, come back as operands.
    ASSERT_EQ(top.parsed.operands, (std::vector<std::string>{"build", "-o", "x.35p", "--force"}));

    // begin() + 1 drops the command name. The ASSERT above guarantees the operand list is not
    // empty, so this iterator stays in range.
    const Outcome command =
        Parse(kBuild, std::vector<std::string>(top.parsed.operands.begin() + 1, top.parsed.operands.end()));
    ASSERT_FALSE(command.code);
    EXPECT_EQ(command.parsed.options, (Options{{"output", "x.35p"}, {"force", ""}}));
}

// ParseNoArguments reads a main-style argc and argv, so the names are char arrays: argv holds
// non-const char*. No arguments means go on (nullopt), --help means exit 0 with the usage text,
// and any other argument is a usage error that names it.
TEST(CommandLine, AProgramWithoutArgumentsRefusesAnyOther) {
    char name[] = "Program", help[] = "--help", file[] = "image.35p";
    const struct {
        std::vector<char*> argv;
        std::optional<int> code;
        const char* err;
    } cases[] = {
        {{name}, std::nullopt, ""},
        {{name, help}, 0, ""},
        {{name, file}, platform::kExitUsage,
         "Program: takes no arguments, not 'image.35p'\nTry 'Program --help' for more information.\n"},
    };
    for (const auto& c : cases) {
        // The vector is copied because c is const. The appended nullptr gives the argv[argc]
        // terminator that main would see, while argc below counts only the real entries, the
        // program name included.
        std::vector<char*> argv = c.argv;
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const std::optional<int> code =
            platform::ParseNoArguments("Program", "Usage: Program\n", static_cast<int>(c.argv.size()), argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, c.code) << c.argv.size();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        // Only the --help case prints, and only to standard output.
        EXPECT_EQ(out, c.code == 0 ? "Usage: Program\n" : "");
    }
}

}  // namespace

namespace {

// Options bound to takers: each value goes, in the order given, to its own option's taker;
// the first refused value ends the reading through `refuse`, or as a usage error.
TEST(CommandLine, BoundOptionsHandEachValueToItsOwnTaker) {
    std::vector<std::string> taken;
    // taker(name) builds one option's taker. It accepts a value by recording name=value and
    // returning an empty string, or refuses it by returning a message. name points at a string
    // literal, so capturing the pointer is enough.
    const auto taker = [&](const char* name) {
        return [&taken, name](const std::string& value) {
            if (value == "bad") return std::string("--") + name + " refuses \"bad\"";
            taken.push_back(std::string(name) + "=" + value);
            return std::string();
        };
    };
    // Each entry pairs an option description, in kBuild's form, with the taker that receives that
    // option's values.
    platform::BoundCommandLine line{"tool run", "Usage: tool run\n", {{{"size", 's', true}, taker("size")},
                                                                     {{"name", 0, true}, taker("name")}}};
    std::vector<std::string> operands;
    // nullopt means the whole line was accepted. Values reach their takers in command-line order
    // (name=a, size=3, name=b) whichever spelling was used, and file is the only operand.
    EXPECT_EQ(platform::ReadCommandLine(line, {"--name=a", "file", "-s", "3", "--name", "b"}, operands), std::nullopt);
    EXPECT_EQ(taken, (std::vector<std::string>{"name=a", "size=3", "name=b"}));
    EXPECT_EQ(operands, std::vector<std::string>{"file"});

    taken.clear();
    testing::internal::CaptureStderr();
    // --size=bad is refused first, so --name=c is never handed over, and the taker's message
    // becomes the usage error on standard error.
    EXPECT_EQ(platform::ReadCommandLine(line, {"--size=bad", "--name=c"}, operands), platform::kExitUsage);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tool run: --size refuses \"bad\"\nTry 'tool run --help' for more information.\n");
    EXPECT_TRUE(taken.empty());

    std::string refused;
    // With refuse set, a taker's refusal goes to this hook along with the taker's message. The
    // hook's return value, 7 here, becomes the result in place of a usage error on standard error.
    line.refuse = [&](const std::string& problem) {
        refused = problem;
        return 7;
    };
    testing::internal::CaptureStderr();
    // An unknown option is still a usage error on standard error, returned here as 2, even with
    // refuse set. No value reaches a taker: after the next call taken holds name=c only once. So
    // the line is checked for unknown options before any value is handed out.
    EXPECT_EQ(platform::ReadCommandLine(line, {"--name=c", "--name=bad", "--colour=red"}, operands), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unknown or ambiguous option '--colour'"), std::string::npos);
    // --name=c is taken, --name=bad is refused through the hook, and -s 4 is never reached.
    EXPECT_EQ(platform::ReadCommandLine(line, {"--name=c", "--name=bad", "-s", "4"}, operands), 7);
    EXPECT_EQ(refused, "--name refuses \"bad\"");
    EXPECT_EQ(taken, (std::vector<std::string>{"name=c"}));
}

}  // namespace
