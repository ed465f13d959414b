#pragma once
// Choosing the library's transport and waiting for its callbacks. Programs never call
// this: without a choice the library talks to the simulator daemon at the socket named by
// CTLBRIDGE_SOCKET (or the per-user default). Tests and tools choose explicitly.
#include <memory>
#include <string>

#include "ctlbridge/Transport.h"

namespace ctlbridge {

// Replaces the transport once every event of the old one has been delivered. Handles
// and registrations made on the old one are dropped. Not from inside a callback.
void UseTransport(std::unique_ptr<ITransport> transport);
void UseSocket(const std::string& path);
// Returns once every event received so far has been delivered to its callbacks.
void WaitForCallbacks();

}  // namespace ctlbridge
