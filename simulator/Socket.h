#pragma once
// Unix sockets shared by the daemon, its clients and the library. A socket may lie at a
// path of any length, though a socket address holds only about a hundred bytes: a path
// too long for one is reached through the socket's folder.
#include <string>

namespace sim {

// A connected stream socket (close-on-exec), or -1 with the reason in `why`.
int ConnectSocket(const std::string& path, std::string& why);
// A stream socket (close-on-exec) bound and listening at `path`, or -1 with the reason.
int ListenSocket(const std::string& path, std::string& why);

}  // namespace sim
