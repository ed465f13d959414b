/*
 * Splits argument text by the quoting rules in the header and runs a program through posix_spawn.
 * RunProgram builds an argv from the program path and the split words, spawns it with no shell and
 * no path search, and waits for it. Interrupted waits are retried. The wait status then becomes an
 * exit code.
 */
#include "platform/system/Process.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

std::vector<std::string> SplitArguments(std::string_view commandLine) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (size_t i = 0; i < commandLine.size();) {
        char c = commandLine[i];
        if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        // A quote alone starts an argument, so "" yields an empty argument.
        inArgument = true;
        if (c == '\\') {
            size_t run = 0;
            while (i < commandLine.size() && commandLine[i] == '\\') ++run, ++i;
            if (i < commandLine.size() && commandLine[i] == '"') {
                current.append(run / 2, '\\');
                if (run % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(run, '\\');
            }
        } else if (c == '"') {
            quoted = !quoted;
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}

ProcessResult RunProgram(const std::string& program, std::string_view arguments) {
    std::vector<std::string> words = SplitArguments(arguments);
    std::vector<char*> argv;
    // argv[0] is the program path as given; the pointers point into `words`, which lives until the
    // call returns.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    ProcessResult result;
    pid_t pid = 0;
    // posix_spawn (not spawnp): no search path, no shell, and a file that is no
    // program is refused instead of being handed to a shell.
    int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        // ENOENT and ENOTDIR mean the path does not lead to a file; every other spawn error counts
        // as StartFailed.
        result.status = (error == ENOENT || error == ENOTDIR) ? ProcessResult::Status::NotFound
                                                              : ProcessResult::Status::StartFailed;
        result.error = error;
        return result;
    }

    int waitStatus = 0;
    while (waitpid(pid, &waitStatus, 0) < 0) {
        if (errno != EINTR) {
            result.error = errno;
            // status keeps its default, StartFailed.
            return result;  // StartFailed: the child cannot be followed
        }
    }
    result.status = ProcessResult::Status::Exited;
    if (WIFSIGNALED(waitStatus)) {
        result.signalled = true;
        // A kill by signal 15 reports 143, as shells report it.
        result.exitCode = 128 + WTERMSIG(waitStatus);
    } else {
        result.exitCode = WEXITSTATUS(waitStatus);
    }
    return result;
}

}  // namespace platform
