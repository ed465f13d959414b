#pragma once
// Runs a program without a shell (paths may hold blanks) and keeps its exit code and output.
#include <string>
#include <vector>

namespace lineresults::test {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `program` with `args`; its output goes through files in `scratch`. `environment` changes
// the test's environment for it: "NAME=VALUE" sets a variable, "NAME" takes it away.
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                   const std::vector<std::string>& environment = {});

// tervex-testlog with `args`.
ToolRun RunTestLog(const std::vector<std::string>& args, const std::string& scratch,
                   const std::vector<std::string>& environment = {});

// The tests' scratch folder of this process: builds of other worktrees run the same tests
// at once.
std::string ScratchRoot();

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text, bool append = false);

}  // namespace lineresults::test
