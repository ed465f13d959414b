#pragma once
// Runs the daemon and other programs of the build as child processes, with
// CTLBRIDGE_SOCKET pointing at a socket of the test's own.
#include <string>
#include <vector>

namespace devicetest {

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs a program to its end.
RunResult RunProgram(const std::vector<std::string>& args, const std::string& socket);

// A daemon for the length of a test; the socket exists when the constructor returns.
class CDaemon {
public:
    CDaemon(const std::string& socket, const std::vector<std::string>& serveArgs);
    ~CDaemon();
    bool Running() const { return pid > 0; }
    int Pid() const { return pid; }

private:
    int pid = -1;
};

}  // namespace devicetest
