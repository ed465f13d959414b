#pragma once
// Unix-socket addressing shared by the daemon, its clients and the library.
#include <string>

#include <sys/un.h>

namespace sim {

// False when the path does not fit a socket address.
bool SocketAddress(const std::string& path, sockaddr_un& address);
// A connected stream socket (close-on-exec), or -1 with the reason in `why`.
int ConnectSocket(const std::string& path, std::string& why);

}  // namespace sim
