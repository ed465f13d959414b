#pragma once
// The simulated USB bus: the controllers and other HID devices on it, their presence
// (unplugged, removed by the device console, away while re-enumerating after a reset),
// open handles, fault injection and the clients that receive events. Re-enumeration
// is computed from the process clock: a controller that left at time t is back once
// now >= t + delay, so tests on a virtual clock are deterministic. Events a controller
// sends over time (a slow panel test) wait in the bus until their time has come and
// whoever hosts the bus delivers them (DeliverDue).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "simulator/Controller.h"
#include "simulator/Protocol.h"

namespace sim {

constexpr uint32_t kDefaultReenumerationMs = 2000;

class CSimBus {
public:
    using EventSink = std::function<void(const Event&)>;

    explicit CSimBus(uint32_t reenumerationMs = kDefaultReenumerationMs);

    // Returns the controller's index for the control commands.
    int AddController(const ControllerSpec& spec);
    void AddOtherDevice(uint16_t vendorId, uint16_t productId);
    int ControllerCount() const;

    // A client receives the events of the handles it opened. Sinks run with the bus
    // locked and must not call back into it.
    uint32_t AttachClient(EventSink sink);
    void DetachClient(uint32_t client);  // closes the client's handles

    Reply Execute(uint32_t client, const Request& request);
    // The protocol entry point: one request frame body in, one reply frame out.
    std::vector<uint8_t> ExecuteFrame(uint32_t client, std::span<const uint8_t> requestBody);

    void SetReenumerationDelay(uint32_t ms);

    // When the next event that waits for its time is due on the process clock; nullopt when none waits.
    std::optional<uint64_t> NextDueMs() const;
    // Delivers, in order, the waiting events whose time has come; those of a controller
    // that has left the bus since are dropped, as it sends nothing more.
    void DeliverDue();

private:
    struct Device {
        std::string instance;
        std::unique_ptr<CSimController> controller;  // null for another kind of HID device
        uint16_t vendorId = 0, productId = 0;        // of another device
        bool plugged = true;
        bool removed = false;                        // by the device console until a rescan
        bool away = false;                           // restarting
        bool neverReturns = false;
        uint64_t returnAt = 0;
        uint32_t generation = 0;
        bool noReturnNext = false;
        uint32_t lateNextMs = 0;
    };
    struct OpenHandle {
        int device;
        uint32_t generation;
        uint32_t client;
    };
    // An event, or an unplug, that waits for its time.
    struct Waiting {
        int device;
        uint32_t generation;
        Event event;
        bool unplug = false;
    };

    bool Present(Device& device);
    std::vector<std::string> Paths(const Device& device) const;
    Reply Enumerate(const Request& request);
    Reply Open(uint32_t client, const Request& request);
    Reply Control(const Request& request);
    Reply ForController(const Request& request, const std::function<Reply(int, CSimController&)>& action);
    void Leave(int index, bool restart);
    void Unplug(int index);  // off the bus until a plug, with removal events for its handles
    void Deliver(Event event);
    // An event of the device: to its handle, or with handle 0 to every open handle of the device.
    void Route(int index, Event event);
    void Schedule(int index, const Outcome& outcome);
    bool TakeFault(uint16_t ordinal);
    int DeviceOfController(int64_t controller) const;

    mutable std::mutex mutex;
    uint32_t reenumerationMs;
    std::vector<Device> devices;
    std::map<uint64_t, OpenHandle> handles;
    uint64_t nextHandle = 0x1000;
    std::map<uint32_t, EventSink> clients;
    uint32_t nextClient = 1;
    std::map<uint16_t, int> faults;  // ordinal -> failures left, -1 always
    std::multimap<uint64_t, Waiting> waiting;  // by due time, in the order sent
};

}  // namespace sim
