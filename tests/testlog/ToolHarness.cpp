/*
 * Gives each test a scratch folder of its own under the test temp directory, named by process id
 * and by suite and test name. Folder creates it on first use and empties it then, and caches the
 * path, so later calls reuse it. Write puts log text there. Tool and RunTestLogTool run the tool
 * through the shell with stdout and stderr sent to files in that folder, then read both back.
 * TearDown deletes the folder only after a passing test.
 */
#include "tests/testlog/ToolHarness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tests/common/ShellWord.h"

namespace testlog::test {
namespace {

// A stream that failed to open reads as an empty string, so a missing output file gives "" rather
// than an error.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string TestLogTool::Folder() const {
    if (folder.empty()) {
        // Of this process: the same test may run at the same time in another build.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto path = std::filesystem::path(::testing::TempDir()) /
                          ("tervex-testlog-" + std::to_string(getpid())) /
                          (std::string(test->test_suite_name()) + "." + test->name());
        // Emptied before use so that files left by an earlier process with the same id cannot leak
        // into this test.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        // Cached in a mutable member so Folder can stay const; only the first call empties the
        // folder, so files written later survive further calls.
        folder = path.string();
    }
    return folder;
}

void TestLogTool::TearDown() {
    // A failed test's files stay for a look.
    if (folder.empty() || HasFailure()) return;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    // Removing a non-empty directory fails and the error is swallowed, so the per-process folder
    // goes only with the last test's folder.
    std::filesystem::remove(std::filesystem::path(folder).parent_path(), error);  // when it is empty
}

std::string TestLogTool::Write(const std::string& name, const std::string& text) const {
    const std::string path = Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

ToolRun RunTestLogTool(const std::string& arguments, const std::string& scratch) {
    const std::string out = scratch + "/.stdout", err = scratch + "/.stderr";
    using testcommon::ShellWord;
    const std::string command =
        ShellWord(TERVEX_TESTLOG_TOOL) + " " + arguments + " >" + ShellWord(out) + " 2>" + ShellWord(err);
    // The arguments are spliced in unquoted, so the shell splits them into words; std::system
    // returns a wait status, and a tool killed by a signal reports -1.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// Goes through Folder, so the folder exists even when the test wrote nothing before running the
// tool.
ToolRun TestLogTool::Tool(const std::string& arguments) const { return RunTestLogTool(arguments, Folder()); }

}  // namespace testlog::test
