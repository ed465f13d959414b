/*
 * Runs programs for the tests without a shell, and reads and writes whole files as raw bytes.
 * RunProgram builds the child's environment from this process's environ, leaving out every
 * variable that an entry of `environment` names and then adding the entries that hold an '=', so a
 * bare "NAME" only removes. The child's standard output and error go to ".stdout" and ".stderr" in
 * `scratch`, which each run truncates and reads back once waitpid returns. RunTestLog points
 * RunProgram at the tool's built path, and ScratchRoot puts the process id in the folder name.
 */
#include "tests/lineresults/ToolRunner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace lineresults::test {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, since both iterators then compare
    // equal at once.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& text, bool append) {
    std::ofstream(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc)) << text;
}

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                   const std::vector<std::string>& environment) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        // The name is everything before the first '=', or the whole entry when it has none;
        // matching on "NAME=" keeps "PATH" from also dropping a variable such as "PATHEXT".
        const bool changed = std::any_of(environment.begin(), environment.end(), [&](const std::string& change) {
            const std::string name = change.substr(0, change.find('='));
            return text.starts_with(name + "=");
        });
        if (!changed) variables.push_back(text);
    }
    for (const std::string& change : environment)
        if (change.find('=') != std::string::npos) variables.push_back(change);
    std::vector<char*> envp;
    // The pointers point into `variables` and `words`, so neither vector may grow or be destroyed
    // before posix_spawn has run.
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::string out = scratch + "/.stdout", err = scratch + "/.stderr";
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ToolRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal, like one that never spawned, leaves the exit code at -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

ToolRun RunTestLog(const std::vector<std::string>& args, const std::string& scratch,
                   const std::vector<std::string>& environment) {
    return RunProgram(TERVEX_TESTLOG_TOOL, args, scratch, environment);
}

std::string ScratchRoot() {
    return (std::filesystem::path(::testing::TempDir()) / ("tervex lineresults " + std::to_string(getpid()))).string();
}

}  // namespace lineresults::test
