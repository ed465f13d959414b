#pragma once
// A PostgreSQL server of the test's own: a cluster in a temporary folder, reached only
// through a Unix socket in that folder, run by an unprivileged user, stopped at the end.
#include <string>

namespace lineresults::test {

class CPostgresServer {
public:
    ~CPostgresServer() { Stop(); }
    // False with the reason when the cluster cannot be made or the server does not start.
    bool Start(std::string& error);
    void Stop();
    const std::string& SocketFolder() const { return folder; }
    // The server's own log, for a failure message.
    std::string Log() const;

private:
    bool Run(const std::string& program, const std::string& arguments, std::string& error) const;

    std::string folder;
    bool running = false;
};

}  // namespace lineresults::test
