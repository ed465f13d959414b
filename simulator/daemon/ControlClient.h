#pragma once
// A blocking client for the simulator's control commands and the device console:
// one request, one reply; events that arrive meanwhile are skipped.
#include <string>

#include "simulator/Protocol.h"

namespace sim {

class CControlClient {
public:
    ~CControlClient();
    bool Connect(const std::string& path, std::string& why);
    bool Call(const Request& request, Reply& reply, std::string& why);

private:
    int fd = -1;
    std::vector<uint8_t> stream;
};

}  // namespace sim
