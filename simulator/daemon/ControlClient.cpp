#include "simulator/daemon/ControlClient.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

CControlClient::~CControlClient() {
    if (fd >= 0) ::close(fd);
}

bool CControlClient::Connect(const std::string& path, std::string& why) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        why = "socket path too long: " + path;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        why = "no controller simulator at " + path + " (" + std::strerror(errno) + "); start 'tervex-ctlsim serve'";
        return false;
    }
    return true;
}

bool CControlClient::Call(const Request& request, Reply& reply, std::string& why) {
    std::vector<uint8_t> frame = EncodeRequest(request);
    for (size_t done = 0; done < frame.size();) {
        ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            why = "the simulator closed the connection";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    std::vector<uint8_t> body;
    for (;;) {
        if (!TakeFrame(stream, body)) break;
        if (!body.empty()) {
            auto decoded = DecodeFrame(body);
            if (!decoded) break;
            if (decoded->type != FrameType::Reply) continue;
            reply = decoded->reply;
            return true;
        }
        uint8_t buffer[4096];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = "the simulator closed the connection";
            return false;
        }
        stream.insert(stream.end(), buffer, buffer + n);
    }
    why = "the simulator sent a malformed reply";
    return false;
}

}  // namespace sim
