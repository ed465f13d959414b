#include "simulator/Socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int ConnectSocket(const std::string& path, std::string& why) {
    sockaddr_un address;
    if (!SocketAddress(path, address)) {
        why = "unusable socket path '" + path + "'";
        return -1;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    why = "no controller simulator at " + path + " (" + std::strerror(errno) + "); is 'tervex-ctlsim serve' running?";
    if (fd >= 0) ::close(fd);
    return -1;
}

}  // namespace sim
