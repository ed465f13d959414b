/*
 * Starts the build's programs as child processes that reach a test's own socket through
 * CTLBRIDGE_SOCKET. RunProgram forks one through Spawn, gathers its standard output and error
 * through a pipe until end of file, then reaps it and reports its exit code. CDaemon spawns a
 * server with no redirection and polls with Answers until the socket accepts a connection. If it
 * never does, the constructor terminates and reaps the child and leaves pid at -1, so Running() is
 * false and the destructor does nothing.
 */
#include "tests/device/Programs.h"

#include "simulator/Socket.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace devicetest {
namespace {

// In the parent this returns fork's result, the child's pid or -1. The child sets the socket
// variable, redirects both streams when outFd is not negative, runs args[0] as a path (execv does
// no PATH search) and exits with 127 if that fails.
int Spawn(const std::vector<std::string>& args, const std::string& socket, int outFd) {
    int pid = fork();
    if (pid != 0) return pid;
    setenv("CTLBRIDGE_SOCKET", socket.c_str(), 1);
    if (outFd >= 0) {
        dup2(outFd, STDOUT_FILENO);
        dup2(outFd, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// A connection that opens counts as ready; it is closed at once.
bool Answers(const std::string& socket) {
    std::string why;
    int fd = sim::ConnectSocket(socket, why);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& args, const std::string& socket) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    int pid = Spawn(args, socket, pipeFds[1]);
    // The parent must drop its copy of the write end, or read below would never see end of file.
    close(pipeFds[1]);
    RunResult result;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

CDaemon::CDaemon(const std::string& socket, const std::vector<std::string>& serveArgs) {
    unlink(socket.c_str());
    pid = Spawn(serveArgs, socket, -1);
    // Polls for up to 200 × 10 ms, about two seconds.
    for (int i = 0; i < 200 && !Answers(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (Answers(socket)) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Only a daemon that answered is signalled; waitpid reaps it.
CDaemon::~CDaemon() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace devicetest
