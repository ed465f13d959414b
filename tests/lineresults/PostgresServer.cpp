#include "tests/lineresults/PostgresServer.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/lineresults/ToolRunner.h"

namespace lineresults::test {
namespace {

constexpr const char* kBin = "/usr/lib/postgresql/15/bin/";
// The server refuses to run as root; a test that runs as root hands the cluster to this user.
constexpr const char* kServerUser = "nobody";

}  // namespace

bool CPostgresServer::Run(const std::string& program, const std::string& arguments, std::string& error) const {
    const std::string user = geteuid() == 0 ? std::string("runuser -u ") + kServerUser + " -- " : "";
    const std::string command = user + kBin + program + " " + arguments + " >>'" + folder + "/commands.log' 2>&1";
    const int status = std::system(command.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = program + " failed: " + ReadFile(folder + "/commands.log") + Log();
    return false;
}

bool CPostgresServer::Start(std::string& error) {
    // Short: the socket's path must stay within the 107 bytes a Unix socket allows.
    char name[] = "/tmp/tervex-pg-XXXXXX";
    if (mkdtemp(name) == nullptr) {
        error = "cannot make a folder for the cluster";
        return false;
    }
    folder = name;
    if (geteuid() == 0) {
        const passwd* user = getpwnam(kServerUser);
        if (user == nullptr || chown(name, user->pw_uid, user->pw_gid) != 0) {
            error = std::string("cannot hand the cluster's folder to ") + kServerUser;
            return false;
        }
    }
    const std::string data = "'" + folder + "/data'";
    WriteFile(folder + "/password", kPostgresPassword);
    // The password file escapes a colon; the client library ignores one that others may read.
    std::string escaped = kPostgresPassword;
    for (std::size_t at = escaped.find(':'); at != std::string::npos; at = escaped.find(':', at + 2)) escaped.insert(at, "\\");
    WriteFile(PasswordFile(), "*:*:*:tervex:" + escaped + "\n");
    chmod(PasswordFile().c_str(), 0600);
    if (!Run("initdb", "-D " + data + " -A scram-sha-256 --pwfile='" + folder + "/password' -U tervex -E UTF8 --no-sync",
             error))
        return false;
    running = Run("pg_ctl", "-D " + data + " -l '" + folder + "/server.log' -w -t 60 -o \"-k '" + folder +
                                "' -c listen_addresses='' -c fsync=off\" start",
                  error);
    return running;
}

void CPostgresServer::Stop() {
    if (folder.empty()) return;
    std::string ignored;
    // pg_ctl stops the server of this cluster alone, by the process id in its postmaster.pid.
    if (running) Run("pg_ctl", "-D '" + folder + "/data' -m fast -w -t 60 stop", ignored);
    running = false;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    folder.clear();
}

std::string CPostgresServer::Log() const { return ReadFile(folder + "/server.log"); }

}  // namespace lineresults::test
