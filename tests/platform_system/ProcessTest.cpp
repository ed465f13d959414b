/*
 * Tests splitting a station command line into arguments and running a program from a path plus
 * such an argument string. SplitArguments separates on blanks and tabs, groups with double quotes
 * and treats a backslash as literal except before a quote. RunProgram starts the program itself,
 * not through a shell, and reports a Status with an exit code, a signal flag and an error. The
 * program run is the helper at CHILD_PROGRAM_PATH, also copied under other names to show that the
 * name does not matter.
 */
#include "platform/system/Process.h"

#include "tests/platform_system/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

using platform::ProcessResult;
using Status = ProcessResult::Status;

// A quote opens or closes a group anywhere in a word, so pre"fix mid"post is one word. An empty
// pair of quotes gives an empty argument, and an unclosed quote runs to the end. In a\\"b c" the
// two backslashes become one and the quote then groups b c, giving a\b c.
TEST(SplitArguments, SplitsLikeAStationCommandLine) {
    struct Case {
        const char* line;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"rescan ", {"rescan"}},
        {"remove \"*VID_0EEF*\" ", {"remove", "*VID_0EEF*"}},
        {"  a\tb  c ", {"a", "b", "c"}},
        {"\"two words\" x", {"two words", "x"}},
        {"pre\"fix mid\"post", {"prefix midpost"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"C:\\dir\\file", {"C:\\dir\\file"}},
        {"a\\\"b", {"a\"b"}},             // \" is a literal quote
        {"a\\\\\"b c\"", {"a\\b c"}},     // \\" is a backslash, then the quote groups
        {"\"end\\\\\"", {"end\\"}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::SplitArguments(c.line), c.expected) << c.line;
}

class RunProgramTest : public ::testing::Test {
protected:
    CTempFolder temp;
    // The helper program under another name in the temporary folder.
    std::string CopyHelper(const std::string& name) {
        // copy_file throws if the name already exists, so each name can be copied only once per
        // test; temp is new for each test.
        std::filesystem::copy_file(CHILD_PROGRAM_PATH, temp.Path(name));
        return temp.Path(name);
    }
};

// A program killed by a signal still counts as Exited, with signalled set and the exit code a
// shell would give: 128 plus the signal, so 137 for SIGKILL.
TEST_F(RunProgramTest, ReportsTheExitCodeOfAProgramOfAnyName) {
    struct Case {
        std::string program;
        const char* arguments;
        int exitCode;
        bool signalled;
    } cases[] = {
        {CHILD_PROGRAM_PATH, "exit 0", 0, false},
        {CHILD_PROGRAM_PATH, "exit 7", 7, false},
        {CopyHelper("R3503-66z03_T1.autoupdate"), "exit 1", 1, false},
        {CopyHelper("devcon.exe"), "exit 255", 255, false},
        {CHILD_PROGRAM_PATH, "signal", 128 + SIGKILL, true},
    };
    for (const Case& c : cases) {
        ProcessResult result = platform::RunProgram(c.program, c.arguments);
        EXPECT_EQ(result.status, Status::Exited) << c.program;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.program << " " << c.arguments;
        EXPECT_EQ(result.signalled, c.signalled) << c.program << " " << c.arguments;
    }
}

TEST_F(RunProgramTest, ArgumentsReachTheProgramWithoutAShell) {
    std::string out = temp.Path("args.txt");
    std::string marker = temp.Path("injected");
    // A device path full of shell syntax must arrive as plain text and run nothing.
    std::string arguments = "args \"" + out + "\" remove \"*HID#VID_0EEF;touch " + marker + "*\" $(touch " + marker +
                            ") `id` a|b >x & \"two words\"";
    // The helper's args command writes the remaining arguments one per line to the named file. The
    // expected text shows the words split only by blanks and quotes, so $(touch and the marker
    // path followed by ) arrive as separate words.
    ProcessResult result = platform::RunProgram(CHILD_PROGRAM_PATH, arguments);
    ASSERT_EQ(result.status, Status::Exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(CTempFolder::Read(out), "remove\n*HID#VID_0EEF;touch " + marker + "*\n$(touch\n" + marker +
                                          ")\n`id`\na|b\n>x\n&\ntwo words\n");
    // Neither the marker nor a file named x from the >x redirection may appear.
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(RunProgramTest, TellsAMissingFileFromOtherStartFailures) {
    std::string text = temp.Write("script.exe", "echo started > started.txt\n");
    std::string notExecutable = CopyHelper("plain.autoupdate");
    std::filesystem::permissions(notExecutable, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::permissions(text, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(temp.Path("folder.exe"));

    // Missing files, a missing folder and an empty path give NotFound. A file without execute
    // permission, an executable text file with no program format, and a folder give StartFailed.
    // Each case sets a nonzero error, and started.txt would exist only if the text had been run by
    // a shell.
    struct Case {
        std::string program;
        Status status;
    } cases[] = {
        {temp.Path("devcon.exe"), Status::NotFound},
        {temp.Path("missing/devcon.exe"), Status::NotFound},
        {"", Status::NotFound},
        {notExecutable, Status::StartFailed},
        {text, Status::StartFailed},  // not a program: never handed to a shell
        {temp.Path("folder.exe"), Status::StartFailed},
    };
    for (const Case& c : cases) {
        ProcessResult result = platform::RunProgram(c.program, "rescan ");
        EXPECT_EQ(result.status, c.status) << c.program;
        EXPECT_NE(result.error, 0) << c.program;
    }
    EXPECT_FALSE(std::filesystem::exists("started.txt"));
}

}  // namespace
