#pragma once
// Starting a program file of any name (also "name.autoupdate" or "devcon.exe") without
// a shell, waiting for it without limit and reading its exit code. The argument text
// is split the way the station PCs split a command line; nothing in it is ever
// interpreted by a shell, so a device path cannot inject anything.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProcessResult {
    enum class Status {
        Exited,       // the program ran; exitCode holds its code
        NotFound,     // no such file (or a folder on its path is missing)
        StartFailed   // the file exists but could not be started; see `error`
    };
    Status status = Status::StartFailed;
    int exitCode = 0;        // for Exited: the exit code, 128 + signal after a signal
    bool signalled = false;  // for Exited: ended by a signal
    int error = 0;           // for NotFound and StartFailed: the errno of the start
};

// Splits a command-line text into arguments: blanks and tabs separate; double quotes
// group and are removed; 2n backslashes before a quote give n backslashes and the
// quote acts, 2n+1 give n backslashes and a literal quote; other backslashes stay.
std::vector<std::string> SplitArguments(std::string_view commandLine);

// Runs `program` (used as given, no search path) with the arguments split from
// `arguments`, inheriting the environment, the working folder and the standard
// streams, and waits until it ends.
ProcessResult RunProgram(const std::string& program, std::string_view arguments);

}  // namespace platform
