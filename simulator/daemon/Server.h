#pragma once
// The simulator daemon: one bus served over a Unix socket to any number of clients at
// once (the calibration tool keeps its connection while the update tool it started opens
// another). Single-threaded: requests are answered in the order they arrive, and events
// a controller sends over time (a slow panel test) go out when they are due.
#include <atomic>
#include <string>

#include "simulator/Bus.h"

namespace sim {

class CSimServer {
public:
    CSimServer(CSimBus& bus, std::string path);
    ~CSimServer();

    // Binds the socket; false with a reason when another daemon already serves the path
    // or the path cannot be bound.
    bool Listen(std::string& why);
    // Serves until `stop` becomes true (checked at least every 200 ms).
    void Serve(const std::atomic<bool>& stop);

private:
    CSimBus& bus;
    std::string path;
    int listenFd = -1;
};

}  // namespace sim
