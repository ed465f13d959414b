#include "simulator/daemon/Server.h"

#include "platform/Clock.h"
#include "simulator/Socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <optional>
#include <vector>

namespace sim {
namespace {

// Output kept for one client before the daemon gives up on it.
constexpr size_t kMaxPending = 16 << 20;
// Replies waiting for a client before the daemon stops taking its requests: one that
// sends without reading is held back by its own socket, not by the daemon's memory.
constexpr size_t kMaxUnsentReplies = 256 << 10;

struct Connection {
    int fd;
    uint32_t client;
    std::vector<uint8_t> in, out;
    bool closing = false;
};

// Answers the whole frames received so far, as long as the replies are being taken.
void AnswerFrames(CSimBus& bus, Connection& c) {
    std::vector<uint8_t> body;
    while (!c.closing && c.out.size() < kMaxUnsentReplies) {
        const size_t held = c.in.size();
        if (!TakeFrame(c.in, body)) {
            c.closing = true;  // not our protocol
            return;
        }
        if (c.in.size() == held) return;  // the rest of a frame is still to come
        auto reply = bus.ExecuteFrame(c.client, body);  // an empty frame is answered as malformed
        c.out.insert(c.out.end(), reply.begin(), reply.end());
    }
}

// Up to 200 ms, so `stop` is seen, and no longer than until the bus's next event is due.
int PollTimeoutMs(const CSimBus& bus) {
    const std::optional<uint64_t> due = bus.NextDueMs();
    if (!due) return 200;
    const uint64_t now = platform::Clock().NowMs();
    return *due <= now ? 0 : static_cast<int>(std::min<uint64_t>(*due - now, 200));
}

}  // namespace

CSimServer::CSimServer(CSimBus& bus, std::string path) : bus(bus), path(std::move(path)) {}

CSimServer::~CSimServer() {
    if (listenFd >= 0) {
        ::close(listenFd);
        ::unlink(path.c_str());
    }
}

bool CSimServer::Listen(std::string& why) {
    std::string absent;
    int probe = ConnectSocket(path, absent);
    if (probe >= 0) {
        ::close(probe);
        why = "another simulator already serves " + path;
        return false;
    }
    // A socket file left by a daemon that died goes; any other file at the path stays.
    struct stat file;
    if (::lstat(path.c_str(), &file) == 0 && S_ISSOCK(file.st_mode)) ::unlink(path.c_str());
    listenFd = ListenSocket(path, why);
    return listenFd >= 0;
}

void CSimServer::Serve(const std::atomic<bool>& stop) {
    std::list<Connection> connections;
    while (!stop) {
        std::vector<pollfd> fds{{listenFd, POLLIN, 0}};
        for (const Connection& c : connections)
            fds.push_back({c.fd,
                           static_cast<short>((c.out.size() < kMaxUnsentReplies ? POLLIN : 0) |
                                              (c.out.empty() ? 0 : POLLOUT)),
                           0});
        if (::poll(fds.data(), fds.size(), PollTimeoutMs(bus)) < 0 && errno != EINTR) break;
        bus.DeliverDue();  // queued to the clients' output before this round sends

        if (fds[0].revents & POLLIN) {
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                connections.push_back(Connection{fd, 0, {}, {}});
                Connection* added = &connections.back();
                added->client = bus.AttachClient([added](const Event& event) {
                    if (added->out.size() > kMaxPending) {
                        added->closing = true;  // a client that stopped reading
                        return;
                    }
                    auto frame = EncodeEvent(event);
                    added->out.insert(added->out.end(), frame.begin(), frame.end());
                });
            }
        }
        size_t i = 1;
        for (Connection& c : connections) {
            short events = i < fds.size() && fds[i].fd == c.fd ? fds[i].revents : 0;
            ++i;
            if (events & POLLIN) {
                uint8_t buffer[4096];
                ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) c.closing = true;
                if (n > 0) c.in.insert(c.in.end(), buffer, buffer + n);
            }
            AnswerFrames(bus, c);  // also the frames held back while the replies waited
            if (events & (POLLERR | POLLHUP)) c.closing = true;
            if (!c.out.empty() && !c.closing) {
                ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
                if (n > 0) c.out.erase(c.out.begin(), c.out.begin() + n);
                if (n < 0 && errno != EAGAIN && errno != EINTR) c.closing = true;
            }
        }
        for (auto it = connections.begin(); it != connections.end();) {
            if (!it->closing) {
                ++it;
                continue;
            }
            bus.DetachClient(it->client);
            ::close(it->fd);
            it = connections.erase(it);
        }
    }
    for (Connection& c : connections) {
        bus.DetachClient(c.client);
        ::close(c.fd);
    }
}

}  // namespace sim
