#pragma once
// A PostgreSQL server of the test's own: a cluster in a temporary folder, reached only
// through a Unix socket in that folder, run by an unprivileged user, stopped at the end.
// Its user "tervex" signs in with a password, kept in a password file beside the socket.
#include <string>

namespace lineresults::test {

// The password of the server's user: a blank and a colon, as passwords may hold.
inline constexpr const char* kPostgresPassword = "line secret:7";

class CPostgresServer {
public:
    ~CPostgresServer() { Stop(); }
    // False with the reason when the cluster cannot be made or the server does not start.
    bool Start(std::string& error);
    void Stop();
    const std::string& SocketFolder() const { return folder; }
    // The password file that holds the user's password, as the client library reads it.
    std::string PasswordFile() const { return folder + "/pgpass"; }
    // The server's own log, for a failure message.
    std::string Log() const;

private:
    bool Run(const std::string& program, const std::string& arguments, std::string& error) const;

    std::string folder;
    bool running = false;
};

}  // namespace lineresults::test
