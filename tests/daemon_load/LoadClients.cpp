/*
 * Clients of the simulator daemon for the load test, each behaving in one way on its own
 * connection. CClientSocket connects on construction and keeps the received bytes in `stream`.
 * Receive cuts whole frames from `stream` and reads more only when no frame is complete yet, and
 * every wait is a poll bounded by kReplyWaitMs. Each behaviour connects, waits on the shared
 * `start` latch and reports through `why` whether the daemon served it. NeverReads instead keeps
 * its connection open until `done` is released.
 */
#include "tests/daemon_load/LoadClients.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "device/OperationList.h"
#include "simulator/Socket.h"

namespace daemonload {
namespace {

// Prefixes the body with its length in four bytes, least significant first, so a 3-byte body gets
// 03 00 00 00 in front. The body must already begin with its type byte.
std::vector<uint8_t> Frame(const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> frame(4);
    const auto length = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        frame[i] = static_cast<uint8_t>(length >> (8 * i));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

bool GoodReply(const std::vector<uint8_t>& body, std::string& why)
{
    const std::optional<sim::Frame> frame = sim::DecodeFrame(body);
    if (!frame || frame->type != sim::FrameType::Reply) {
        why = "the daemon sent something other than a reply";
        return false;
    }
    if (frame->reply.result != 1 || frame->reply.data.empty()) {
        why = "the daemon refused a good request: " + frame->reply.Text();
        return false;
    }
    return true;
}

// The next frame, which must be a good reply; `missing` says what was not answered.
bool ReceiveGoodReply(CClientSocket& client, const char* missing, std::string& why)
{
    std::vector<uint8_t> body;
    if (!client.Receive(body)) {
        why = missing;
        return false;
    }
    return GoodReply(body, why);
}

// A malformed request must draw a Reply with result 0. A body that does not decode, or any other
// frame type, does not count.
bool MalformedReply(const std::vector<uint8_t>& body)
{
    const std::optional<sim::Frame> frame = sim::DecodeFrame(body);
    return frame && frame->type == sim::FrameType::Reply && frame->reply.result == 0;
}

// A pattern for the device console's removal that matches no path and, matched by
// trying every split at each star, takes exponential time over a device path.
std::string HostilePattern()
{
    // The pattern is 24 "*?" pairs, 48 wildcard characters, followed by the 15-character literal:
    // 63 characters in all.
    std::string pattern;
    for (int i = 0; i < 24; ++i)
        pattern += "*?";
    return pattern + "#no-such-device";
}

}  // namespace

CClientSocket::CClientSocket(const std::string& socket)
{
    std::string why;
    // The reason for a failed connection is dropped; Connected() tells whether a connection was
    // made.
    fd = sim::ConnectSocket(socket, why);
}

CClientSocket::~CClientSocket()
{
    if (fd >= 0)
        ::close(fd);
}

bool CClientSocket::Send(const std::vector<uint8_t>& bytes)
{
    // Loops because a stream socket may accept only part of the buffer. MSG_NOSIGNAL makes a write
    // to a connection the daemon has closed fail with an error instead of raising SIGPIPE, which
    // would end the test process.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool CClientSocket::Receive(std::vector<uint8_t>& body)
{
    // Whole frames already in `stream` are returned before any read. An empty body from TakeFrame
    // means no frame is complete yet, so up to 4096 more bytes are read and appended. A poll that
    // times out, a closed connection or a false from TakeFrame ends it with false.
    for (;;) {
        if (!sim::TakeFrame(stream, body))
            return false;
        if (!body.empty())
            return true;
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, kReplyWaitMs) <= 0)
            return false;
        uint8_t buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        stream.insert(stream.end(), buffer, buffer + n);
    }
}

bool CClientSocket::ClosedByDaemon()
{
    // Discards whatever the daemon sends first, such as a reply, until end of stream or a reset. A
    // timeout or any other error gives false.
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, kReplyWaitMs) <= 0)
            return false;
        uint8_t buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno == ECONNRESET))
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

sim::Request StatusRequest()
{
    return sim::Request{static_cast<uint16_t>(sim::Control::Status), 0, {0}, {}};
}

sim::Request EnumerateRequest()
{
    // This request is coded by a library operation's ordinal, while StatusRequest uses a simulator
    // control code, so WellBehaved alternates between the two kinds.
    return sim::Request{static_cast<uint16_t>(device::Ordinal::EnumerateHidDevices), 0, {}, {}};
}

bool Exchange(CClientSocket& client, const sim::Request& request, std::string& why)
{
    if (!client.Send(sim::EncodeRequest(request))) {
        why = "the daemon closed the connection";
        return false;
    }
    return ReceiveGoodReply(client, "no reply from the daemon", why);
}

bool WellBehaved(const std::string& socket, std::latch& start, int requests, std::string& why)
{
    CClientSocket client(socket);
    start.arrive_and_wait();
    // Even i sends enumerate and odd i sends status, so 40 requests make 20 of each. The first
    // failure stops the client with its reason.
    for (int i = 0; i < requests; ++i)
        if (!Exchange(client, i % 2 ? StatusRequest() : EnumerateRequest(), why))
            return false;
    return true;
}

bool Trickling(const std::string& socket, std::latch& start, std::string& why)
{
    CClientSocket client(socket);
    start.arrive_and_wait();
    // Each byte goes out in its own send, so the daemon must keep a partial frame for this client
    // across many reads.
    for (uint8_t byte : sim::EncodeRequest(StatusRequest()))
        if (!client.Send({byte})) {
            why = "the daemon closed a client that sends slowly";
            return false;
        }
    return ReceiveGoodReply(client, "no reply to a request sent one byte at a time", why);
}

bool MalformedThenValid(const std::string& socket, std::latch& start, std::string& why)
{
    CClientSocket client(socket);
    start.arrive_and_wait();
    // Four zero length bytes and then a full request go out in one send. The daemon must answer
    // the empty frame as malformed and still parse the request behind it from the same read, with
    // the replies in that order.
    std::vector<uint8_t> bytes = Frame({});  // a frame without even its type byte
    const std::vector<uint8_t> good = sim::EncodeRequest(StatusRequest());
    bytes.insert(bytes.end(), good.begin(), good.end());
    std::vector<uint8_t> body;
    if (!client.Send(bytes) || !client.Receive(body) || !MalformedReply(body)) {
        why = "an empty frame was not answered as a malformed request";
        return false;
    }
    return ReceiveGoodReply(client, "no reply to the request after an empty frame", why);
}

bool Garbage(const std::string& socket, std::latch& start, unsigned seed, std::string& why)
{
    CClientSocket client(socket);
    start.arrive_and_wait();
    std::mt19937 random(seed);
    std::vector<uint8_t> body;
    for (int i = 0; i < 20; ++i) {
        // Each frame is a Request type byte followed by 0 to 199 random bytes. Seeding with the
        // client's index makes each client's noise differ but repeat from run to run. Each frame
        // must be answered before the next one goes out.
        std::vector<uint8_t> noise(random() % 200);
        for (uint8_t& b : noise)
            b = static_cast<uint8_t>(random());
        noise.insert(noise.begin(), static_cast<uint8_t>(sim::FrameType::Request));
        if (!client.Send(Frame(noise)) || !client.Receive(body) || !MalformedReply(body)) {
            why = "a request of noise was not answered as malformed";
            return false;
        }
    }
    // After the noise, the same connection sends a removal and then a frame whose length bytes FF
    // FF FF 7F read least significant first as 0x7FFFFFFF.
    sim::Request remove{static_cast<uint16_t>(sim::Control::Remove), 0, {}, {}};
    const std::string pattern = HostilePattern();
    remove.data.assign(pattern.begin(), pattern.end());
    // Any reply will do here; what matters is that the match ends within the wait.
    if (!client.Send(sim::EncodeRequest(remove)) || !client.Receive(body)) {
        why = "no reply to a removal by a pattern with many stars";
        return false;
    }
    // A length no frame may have: the daemon hangs up.
    if (!client.Send({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}) || !client.ClosedByDaemon()) {
        why = "the daemon kept a client that sent a frame longer than any frame";
        return false;
    }
    return true;
}

void ClosesMidMessage(const std::string& socket, std::latch& start)
{
    CClientSocket client(socket);
    start.arrive_and_wait();
    const std::vector<uint8_t> frame = sim::EncodeRequest(StatusRequest());
    // Half of an encoded request is sent, then the destructor closes the socket with the frame
    // unfinished. Nothing is checked here; the test only requires that the daemon stays up and
    // keeps serving the others.
    client.Send(std::vector<uint8_t>(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(frame.size() / 2)));
}

void NeverReads(const std::string& socket, std::latch& start, std::size_t bytes, std::latch& done)
{
    CClientSocket client(socket);
    start.arrive_and_wait();
    ::fcntl(client.Fd(), F_SETFL, ::fcntl(client.Fd(), F_GETFL) | O_NONBLOCK);
    // With the socket nonblocking, a full buffer gives EAGAIN instead of blocking this thread for
    // good once the daemon stops reading.
    const std::vector<uint8_t> request = sim::EncodeRequest(StatusRequest());
    // Whole requests are repeated until the batch holds at least 64 KiB, so cycling through the
    // batch from `at` keeps the stream a valid sequence of frames.
    std::vector<uint8_t> batch;
    while (batch.size() < 64 * 1024)
        batch.insert(batch.end(), request.begin(), request.end());
    // Push as much as the daemon takes, waiting a little when the socket is full.
    for (std::size_t sent = 0, at = 0; sent < bytes;) {
        const ssize_t n = ::send(client.Fd(), batch.data() + at, batch.size() - at, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            at = (at + static_cast<std::size_t>(n)) % batch.size();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        pollfd wait{client.Fd(), POLLOUT, 0};
        if (::poll(&wait, 1, 500) <= 0)
            break;  // the daemon stopped taking requests from this client
    }
    // The connection stays open, with its replies unread, until every client that must be served
    // has finished; it closes only when this function returns.
    done.wait();
}

}  // namespace daemonload
