#pragma once
// Clients of the simulator daemon for the load test, each behaving in one way. Every
// wait is bounded: a reply that does not come within kReplyWaitMs counts as not served.
#include <latch>
#include <string>
#include <vector>

#include "simulator/Protocol.h"

namespace daemonload {

constexpr int kReplyWaitMs = 30000;

class CClientSocket {
public:
    explicit CClientSocket(const std::string& socket);
    ~CClientSocket();
    CClientSocket(const CClientSocket&) = delete;
    CClientSocket& operator=(const CClientSocket&) = delete;

    bool Connected() const { return fd >= 0; }
    bool Send(const std::vector<uint8_t>& bytes);
    // The next frame's body; false when none comes in time or the daemon closed.
    bool Receive(std::vector<uint8_t>& body);
    // True when the daemon closes the connection within the wait (whatever it sends first).
    bool ClosedByDaemon();
    int Fd() const { return fd; }

private:
    int fd = -1;
    std::vector<uint8_t> stream;
};

// A request the daemon must answer with a result of 1 and some data: the controller's
// status, or the device list.
sim::Request StatusRequest();
sim::Request EnumerateRequest();
// Sends and receives; false with `why` unless every answer is a good reply.
bool Exchange(CClientSocket& client, const sim::Request& request, std::string& why);

// The ways of behaving. Each waits for `start` after connecting, so that all clients are
// connected at once. The ones that return bool are served or not.
bool WellBehaved(const std::string& socket, std::latch& start, int requests, std::string& why);
bool Trickling(const std::string& socket, std::latch& start, std::string& why);            // one byte at a time
bool MalformedThenValid(const std::string& socket, std::latch& start, std::string& why);   // in one write
bool Garbage(const std::string& socket, std::latch& start, unsigned seed, std::string& why);  // closed in the end
void ClosesMidMessage(const std::string& socket, std::latch& start);
// Pushes requests without ever reading a reply until `done`, then closes.
void NeverReads(const std::string& socket, std::latch& start, std::size_t bytes, std::latch& done);

}  // namespace daemonload
