/*
 * Carries requests to the simulator daemon over a socket and takes replies and events off it on a
 * reader thread. Call connects on first use and again after a loss, writes one encoded request,
 * then waits on the condition variable until the reader stores a reply or marks the connection
 * lost. The reader decodes frames, passes events to onEvent on its own thread, and on end of
 * stream or a malformed frame sets `lost` and runs onLoss. The mutex guards fd, lost and the
 * single reply slot, so only one call can wait at a time.
 */
#include "ctlbridge/SocketTransport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/DebugOutput.h"
#include "simulator/Socket.h"

namespace ctlbridge {
namespace {

// The daemon answers at once; a reply this late means it hangs, and the caller must not.
constexpr auto kReplyTimeout = std::chrono::seconds(10);

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer give an error instead of a SIGPIPE; an interrupted send
        // is retried, and zero or an error fails the write.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

CSocketTransport::CSocketTransport(std::string path) : path(std::move(path)) {}

CSocketTransport::~CSocketTransport() { Disconnect(); }

void CSocketTransport::SetHandlers(EventHandler event, LossHandler loss) {
    onEvent = std::move(event);
    onLoss = std::move(loss);
}

bool CSocketTransport::Connect(std::string& why) {
    int socketFd = sim::ConnectSocket(path, why);
    if (socketFd < 0) return false;
    // The previous reader has ended or been joined already, so this join cannot block long; a
    // std::thread must not be reassigned while joinable.
    if (reader.joinable()) reader.join();
    fd = socketFd;
    lost = false;
    // The reader gets its descriptor by value, so it never reads the guarded fd field.
    reader = std::thread([this, socketFd] { Read(socketFd); });
    return true;
}

void CSocketTransport::Disconnect() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Shutting the socket down wakes the reader's blocking recv; the join happens outside the
        // lock because the reader takes the mutex as it ends.
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }
    if (reader.joinable()) reader.join();
    std::lock_guard<std::mutex> lock(mutex);
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void CSocketTransport::Read(int socketFd) {
    std::vector<uint8_t> stream, body;
    uint8_t buffer[4096];
    for (;;) {
        ssize_t n = ::recv(socketFd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        stream.insert(stream.end(), buffer, buffer + n);
        bool sane = true;
        // A false from TakeFrame or an undecodable body counts as malformed; an empty body ends
        // the inner loop until more bytes arrive.
        while ((sane = sim::TakeFrame(stream, body)) && !body.empty()) {
            auto frame = sim::DecodeFrame(body);
            if (!frame) {
                sane = false;
                break;
            }
            if (frame->type == sim::FrameType::Event) {
                if (onEvent) onEvent(frame->event);
            } else if (frame->type == sim::FrameType::Reply) {
                std::lock_guard<std::mutex> lock(mutex);
                // A reply stored when no call waits is discarded by the reset before the next
                // request.
                reply = frame->reply;
                replied.notify_all();
            }
        }
        if (!sane) {
            platform::DebugOutput("CtlBridge: the simulator sent a malformed frame; dropping the connection\r\n");
            break;
        }
    }
    platform::DebugOutput("CtlBridge: the connection to the controller simulator at " + path +
                          " ended; every open controller handle is gone\r\n");
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Waking waiters lets a pending Call fail at once instead of waiting out the timeout.
        lost = true;
        replied.notify_all();
    }
    if (onLoss) onLoss();
}

bool CSocketTransport::Call(const sim::Request& request, sim::Reply& result) {
    std::unique_lock<std::mutex> lock(mutex);
    if (fd < 0 || lost) {
        // Disconnect takes the mutex itself, so it must be released here.
        lock.unlock();
        Disconnect();
        std::string why;
        bool connected = Connect(why);
        lock.lock();
        if (!connected) {
            // Only the first of consecutive connection failures is written out; a successful
            // connection clears the flag.
            if (!reported) platform::DebugOutput("CtlBridge: " + why + "\r\n");
            reported = true;
            result = sim::Reply::Fail(why);
            return false;
        }
        reported = false;
    }
    reply.reset();
    if (!WriteAll(fd, sim::EncodeRequest(request))) {
        result = sim::Reply::Fail("the simulator closed the connection");
        return false;
    }
    // A wake by loss with no reply also fails, through the `!reply` test.
    if (!replied.wait_for(lock, kReplyTimeout, [this] { return reply.has_value() || lost; }) || !reply) {
        result = sim::Reply::Fail("no reply from the simulator");
        // After a timeout the connection is dropped so the next call reconnects.
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);  // the reader then reports the loss
        return false;
    }
    result = std::move(*reply);
    reply.reset();
    return true;
}

}  // namespace ctlbridge
