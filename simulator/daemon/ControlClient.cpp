/*
 * Sends one encoded request over a Unix socket and blocks until a reply frame comes back. Connect
 * must succeed before Call. The descriptor and the byte buffer `stream` persist across calls, so
 * bytes received after one reply stay buffered for the next Call.
 */
#include "simulator/daemon/ControlClient.h"

#include "simulator/Socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

CControlClient::~CControlClient() {
    if (fd >= 0) ::close(fd);
}

bool CControlClient::Connect(const std::string& path, std::string& why) {
    fd = ConnectSocket(path, why);
    return fd >= 0;
}

bool CControlClient::Call(const Request& request, Reply& reply, std::string& why) {
    std::vector<uint8_t> frame = EncodeRequest(request);
    for (size_t done = 0; done < frame.size();) {
        // MSG_NOSIGNAL makes a closed peer give an error here instead of a SIGPIPE that would end
        // the process. The loop resends until every byte of the frame is out.
        ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            why = "the simulator closed the connection";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    std::vector<uint8_t> body;
    for (;;) {
        // If TakeFrame returns false, the stream counts as malformed. An empty body sends the loop
        // down to recv for more bytes before it tries again, and frames other than replies are
        // dropped.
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
