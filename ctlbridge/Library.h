#pragma once
// The library's state: its transport, the handles it opened and the registrations made
// on them. Calls are serialised; events are delivered by the dispatcher thread.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ctlbridge/Dispatcher.h"
#include "ctlbridge/Transport.h"
#include "device/DeviceTypes.h"

namespace ctlbridge {

enum class Listener { Report, ReportMessage, Short, ShortDone, Mutual, MutualDone };

struct Registration {
    device::DeviceHandle handle = 0;
    Listener listener = Listener::Report;
    uint8_t code = 0, subCode = 0;        // report filter: bytes 2 and 3 (messages: byte 2 only)
    void* context = nullptr;
    device::ReportCallback callback = nullptr;
    platform::CWindow* window = nullptr;  // report messages
    uint32_t message = 0;
};

class CLibrary {
public:
    static CLibrary& Instance();

    void UseTransport(std::unique_ptr<ITransport> transport);
    // One round trip; a transport that cannot be reached gives a failed reply.
    sim::Reply Call(const sim::Request& request);

    void Opened(device::DeviceHandle handle);
    // True when the handle was open (even if its controller has left meanwhile).
    bool Closed(device::DeviceHandle handle);
    bool IsOpen(device::DeviceHandle handle);

    uint32_t Register(const Registration& registration);
    bool Unregister(uint32_t cookie);

    void WaitForCallbacks() { dispatcher.WaitIdle(); }

private:
    CLibrary();
    void Deliver(const sim::Event& event);
    void Lose(device::DeviceHandle handle);
    void LoseAll();
    ITransport& Transport();
    void AttachHandlers();

    std::mutex callMutex;                 // one request at a time
    std::unique_ptr<ITransport> transport;
    std::mutex stateMutex;                // handles and registrations
    std::set<device::DeviceHandle> handles;
    std::map<uint32_t, Registration> registrations;
    uint32_t nextCookie = 1;
    std::recursive_mutex deliveryMutex;   // held while a callback runs, so unregistering waits for it
    CDispatcher dispatcher;
};

}  // namespace ctlbridge
