#pragma once
// Runs tervex-testlog as an engineer does, on log files written to a folder of the test's own.
#include <gtest/gtest.h>

#include <string>

namespace testlog::test {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// tervex-testlog with `arguments` (paths without spaces), its output kept in `scratch`.
ToolRun RunTestLogTool(const std::string& arguments, const std::string& scratch);

class TestLogTool : public ::testing::Test {
protected:
    void TearDown() override;
    // A folder for the running test alone, emptied first.
    std::string Folder() const;
    std::string Write(const std::string& name, const std::string& text) const;
    // tervex-testlog with `arguments` (paths without spaces), its exit code and output.
    ToolRun Tool(const std::string& arguments) const;

private:
    mutable std::string folder;
};

}  // namespace testlog::test
