#pragma once
// The simulator daemon over a Unix socket. Connects on first use and again after the
// daemon went away; a reader thread takes replies and events off the socket.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ctlbridge/Transport.h"

namespace ctlbridge {

class CSocketTransport : public ITransport {
public:
    explicit CSocketTransport(std::string path);
    ~CSocketTransport() override;

    void SetHandlers(EventHandler onEvent, LossHandler onLoss) override;
    bool Call(const sim::Request& request, sim::Reply& reply) override;

private:
    bool Connect(std::string& why);
    void Disconnect();
    void Read(int fd);

    std::string path;
    EventHandler onEvent;
    LossHandler onLoss;
    std::mutex mutex;
    std::condition_variable replied;
    int fd = -1;
    bool lost = false;
    bool reported = false;  // the last failure to connect has been written out
    std::optional<sim::Reply> reply;
    std::thread reader;
};

}  // namespace ctlbridge
