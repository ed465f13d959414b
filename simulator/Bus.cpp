/*
 * Implements the simulated bus as a list of devices, each a controller or another HID device, with
 * client-owned handles, per-ordinal injected faults and a time-ordered queue. Execute runs under
 * the single mutex: control ordinals go to Control, a pending fault fails the call, and enumerate,
 * open and close are answered here. Any other request must name the caller's own handle on a
 * device that is present and has the same generation as when opened. The controller's outcome is
 * routed at once or queued for DeliverDue, and may make the device leave and return or unplug.
 * Every leave raises the device's generation, which invalidates its handles and queued items
 * together.
 */
#include "simulator/Bus.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "device/OperationList.h"
#include "device/OperationNames.h"
#include "platform/Clock.h"

namespace sim {
namespace {

using device::Ordinal;

// Class suffix appended to every device path.
constexpr const char* kHidClass = "{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Device console patterns: '*' any run, '?' one character, letters in any case. Read left
// to right, going back only to the last star, so a pattern of many stars from a client
// costs at most the product of the two lengths instead of stalling the daemon.
bool Matches(const char* pattern, const char* text) {
    const char* star = nullptr;  // the last star passed, and where its run now ends
    const char* starEnd = text;
    while (*text) {
        if (*pattern == '*') {
            // The star first covers nothing; each later mismatch widens it by one character.
            star = pattern++;
            starEnd = text;
        } else if (*pattern && (*pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) ==
                                                       std::tolower(static_cast<unsigned char>(*text)))) {
            ++pattern;
            ++text;
        } else if (star) {
            pattern = star + 1;  // the star takes one more character
            text = ++starEnd;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

// Exact case-insensitive match for opening; no pattern characters apply.
bool SamePath(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Missing arguments read as 0.
int64_t Arg(const Request& request, size_t i) { return i < request.args.size() ? request.args[i] : 0; }

// The library keeps registrations itself; it asks the bus only so that the handle is
// confirmed and an injected fault can refuse a registration.
bool IsRegistration(uint16_t ordinal) {
    switch (static_cast<Ordinal>(ordinal)) {
    case Ordinal::DevRegisterReportCallback:
    case Ordinal::DevRegisterReportMessage:
    case Ordinal::DevRegisterShortCallback:
    case Ordinal::DevRegisterShortDoneCallback:
    case Ordinal::DevRegisterMutualCallback:
    case Ordinal::DevRegisterMutualDoneCallback:
        return true;
    default:
        return false;
    }
}

// Control::PanelFault's arguments: controller, kind, a, b and an optional reading.
bool PanelFaultOf(const Request& request, PanelFault& fault, std::string& why) {
    // Only a and b are range-checked here; the kind is cast as given and the reading is checked
    // below.
    for (size_t i : {2, 3}) {
        if (Arg(request, i) < INT_MIN || Arg(request, i) > INT_MAX) {
            why = "a number beyond any panel: " + std::to_string(Arg(request, i));
            return false;
        }
    }
    fault = PanelFault{static_cast<PanelFaultKind>(Arg(request, 1)), static_cast<int>(Arg(request, 2)),
                       static_cast<int>(Arg(request, 3)), std::nullopt};
    // With four arguments or fewer the reading stays nullopt.
    if (request.args.size() <= 4) return true;
    int64_t reading = request.args[4];
    if (reading < INT16_MIN || reading > INT16_MAX) {
        why = "a reading is a signed 16-bit number";
        return false;
    }
    fault.reading = static_cast<int16_t>(reading);
    return true;
}

}  // namespace

CSimBus::CSimBus(uint32_t reenumerationMs) : reenumerationMs(reenumerationMs) {}

int CSimBus::AddController(const ControllerSpec& spec) {
    std::lock_guard<std::mutex> lock(mutex);
    Device device;
    char instance[32];
    // The instance suffix comes from the list length at insertion.
    std::snprintf(instance, sizeof instance, "7&1b2c3d4e&0&%04zu", devices.size() + 1);
    device.instance = instance;
    device.controller = std::make_unique<CSimController>(spec);
    devices.push_back(std::move(device));
    int index = -1;
    // The index counts controllers only, as DeviceOfController does: with controller, other,
    // controller, the second controller is 1.
    for (const Device& d : devices) index += d.controller ? 1 : 0;
    return index;
}

void CSimBus::AddOtherDevice(uint16_t vendorId, uint16_t productId) {
    std::lock_guard<std::mutex> lock(mutex);
    Device device;
    char instance[32];
    std::snprintf(instance, sizeof instance, "8&2f1a3b4c&0&%04zu", devices.size());
    device.instance = instance;
    device.vendorId = vendorId;
    device.productId = productId;
    devices.push_back(std::move(device));
}

int CSimBus::ControllerCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    int count = 0;
    for (const Device& d : devices) count += d.controller ? 1 : 0;
    return count;
}

void CSimBus::SetReenumerationDelay(uint32_t ms) {
    std::lock_guard<std::mutex> lock(mutex);
    reenumerationMs = ms;
}

uint32_t CSimBus::AttachClient(EventSink sink) {
    std::lock_guard<std::mutex> lock(mutex);
    // Each attach takes the next id, starting at 1.
    clients[nextClient] = std::move(sink);
    return nextClient++;
}

void CSimBus::DetachClient(uint32_t client) {
    std::lock_guard<std::mutex> lock(mutex);
    clients.erase(client);
    // The client's handles go without removal events.
    std::erase_if(handles, [client](const auto& entry) { return entry.second.client == client; });
}

bool CSimBus::Present(Device& device) {
    // Return is checked lazily: a device whose return time has passed becomes present on its next
    // query unless held away for good.
    if (device.away && !device.neverReturns && platform::Clock().NowMs() >= device.returnAt) device.away = false;
    // Present needs all three: plugged, not removed by the console, not away.
    return device.plugged && !device.removed && !device.away;
}

// Controllers show three collections; other devices one interface without collections.
std::vector<std::string> CSimBus::Paths(const Device& device) const {
    std::vector<std::string> paths;
    char path[256];
    if (!device.controller) {
        std::snprintf(path, sizeof path, "\\\\?\\hid#vid_%04x&pid_%04x&mi_00#%s#%s", device.vendorId,
                      device.productId, device.instance.c_str(), kHidClass);
        paths.push_back(path);
        return paths;
    }
    // Controllers show collections 1 to 3; Status reports the second path.
    for (int collection = 1; collection <= 3; ++collection) {
        std::snprintf(path, sizeof path, "\\\\?\\hid#vid_%04x&pid_%04x&col%02d#%s#%s", device.controller->VendorId(),
                      device.controller->ProductId(), collection, device.instance.c_str(), kHidClass);
        paths.push_back(path);
    }
    return paths;
}

Reply CSimBus::Enumerate(const Request& request) {
    bool byId = request.ordinal == static_cast<uint16_t>(Ordinal::EnumerateHidDevicesByID);
    std::vector<DeviceEntry> entries;
    for (Device& device : devices) {
        if (!Present(device)) continue;
        uint16_t vendor = device.controller ? device.controller->VendorId() : device.vendorId;
        uint16_t product = device.controller ? device.controller->ProductId() : device.productId;
        // By-ID enumeration keeps only devices whose vendor is argument 0 and product argument 1.
        if (byId && (vendor != Arg(request, 0) || product != Arg(request, 1))) continue;
        uint16_t collection = 0;
        for (const std::string& path : Paths(device)) {
            uint16_t release = device.controller ? device.controller->ReleaseNumber() : 0x0100;
            // Collection numbers follow path order: 1 to 3 for a controller, 1 for another device,
            // which reports release 0x0100.
            entries.push_back({path, vendor, product, ++collection, release});
        }
    }
    // Result 1 when anything was listed, else 0; the entries go in data.
    Reply reply = Reply::Ok(entries.empty() ? 0 : 1);
    reply.data = EncodeDevices(entries);
    return reply;
}

Reply CSimBus::Open(uint32_t client, const Request& request) {
    // The request data is the path text.
    std::string wanted(request.data.begin(), request.data.end());
    for (size_t i = 0; i < devices.size(); ++i) {
        if (!Present(devices[i])) continue;
        for (const std::string& path : Paths(devices[i])) {
            if (!SamePath(path, wanted)) continue;
            // Handles start at 0x1000 and step by 4, so a closed handle's number is not handed out
            // again.
            uint64_t handle = nextHandle;
            nextHandle += 4;
            // The handle records the device's current generation and dies once the device leaves.
            handles[handle] = OpenHandle{static_cast<int>(i), devices[i].generation, client};
            return Reply::Ok(static_cast<int64_t>(handle));
        }
    }
    return Reply::Fail("no such device");
}

bool CSimBus::TakeFault(uint16_t ordinal) {
    auto it = faults.find(ordinal);
    if (it == faults.end()) return false;
    // A count of -1 never reaches zero, so that fault stays until Clear; a count of 2 fails two
    // calls and then the entry is erased.
    if (it->second > 0 && --it->second == 0) faults.erase(it);
    return true;
}

Reply CSimBus::Execute(uint32_t client, const Request& request) {
    std::lock_guard<std::mutex> lock(mutex);
    // Ordinals from Control::Status up are bus commands; they bypass faults and handle checks.
    if (request.ordinal >= static_cast<uint16_t>(Control::Status)) return Control(request);
    // Faults apply before everything else, including enumerate, open and close.
    if (TakeFault(request.ordinal)) return Reply::Fail("injected fault");
    switch (static_cast<Ordinal>(request.ordinal)) {
    case Ordinal::EnumerateHidDevices:
    case Ordinal::EnumerateHidDevicesEx:
    case Ordinal::EnumerateHidDevicesByID:
        return Enumerate(request);
    case Ordinal::OpenHIDDevice:
        return Open(client, request);
    case Ordinal::CloseHIDDevice:
        // Close checks no ownership and answers 1 or 0 for whether the handle existed.
        return Reply::Ok(handles.erase(request.handle) ? 1 : 0);
    default:
        break;
    }
    auto it = handles.find(request.handle);
    // A handle opened by another client is refused as if unknown.
    if (it == handles.end() || it->second.client != client) return Reply::Fail("not an open handle");
    Device& device = devices[it->second.device];
    // A generation mismatch means the device left after this handle was opened, even if it is back
    // now.
    if (it->second.generation != device.generation || !Present(device)) return Reply::Fail("device has left");
    // Registrations are confirmed here, also for devices other than controllers.
    if (IsRegistration(request.ordinal)) return Reply::Ok();
    if (!device.controller) return Reply::Fail("not a controller");
    Outcome outcome = device.controller->Execute(request);
    const int index = it->second.device;
    // With spacing the events are queued; otherwise they are routed now, before any leave, while
    // the handles still match the generation.
    if (outcome.spacingMs > 0) {
        Schedule(index, outcome);
    } else {
        for (const Event& event : outcome.events) Route(index, event);
    }
    // A leave follows routing, so immediate events reach current handles first.
    if (outcome.leavesBus) Leave(index, true);
    // With spacing, Schedule has already queued the unplug after the last event.
    if (outcome.unplugs && outcome.spacingMs == 0) Unplug(index);
    return outcome.reply;
}

void CSimBus::Route(int index, Event event) {
    // A nonzero handle targets one handle; Deliver drops it if that handle is gone.
    if (event.handle) {
        Deliver(event);
        return;
    }
    for (const auto& [handle, open] : handles) {
        // Only current-generation handles receive a broadcast, each under its own handle number.
        if (open.device != index || open.generation != devices[index].generation) continue;
        event.handle = handle;
        Deliver(event);
    }
}

void CSimBus::Schedule(int index, const Outcome& outcome) {
    const uint32_t generation = devices[index].generation;
    uint64_t at = platform::Clock().NowMs();
    // Spacing accumulates: spacing 100 at time 1000 makes three events due at 1100, 1200 and 1300.
    // The multimap keeps equal times in insertion order.
    for (const Event& event : outcome.events) waiting.emplace(at += outcome.spacingMs, Waiting{index, generation, event});
    // The unplug is due with the last event and, inserted after it, comes after it; with no events
    // it is due now.
    if (outcome.unplugs) waiting.emplace(at, Waiting{index, generation, {}, true});
}

std::optional<uint64_t> CSimBus::NextDueMs() const {
    std::lock_guard<std::mutex> lock(mutex);
    if (waiting.empty()) return std::nullopt;
    return waiting.begin()->first;
}

void CSimBus::DeliverDue() {
    std::lock_guard<std::mutex> lock(mutex);
    const uint64_t now = platform::Clock().NowMs();
    while (!waiting.empty() && waiting.begin()->first <= now) {
        // Copied out because the entry is erased before it is acted on.
        const Waiting due = waiting.begin()->second;
        waiting.erase(waiting.begin());
        Device& device = devices[due.device];
        // Items of a device that left or is absent are dropped, not held for later.
        if (device.generation != due.generation || !Present(device)) continue;
        if (due.unplug)
            Unplug(due.device);
        else
            Route(due.device, due.event);
    }
}

std::vector<uint8_t> CSimBus::ExecuteFrame(uint32_t client, std::span<const uint8_t> requestBody) {
    auto frame = DecodeFrame(requestBody);
    // Anything not decoding to a request frame fails without touching the bus.
    if (!frame || frame->type != FrameType::Request) return EncodeReply(Reply::Fail("malformed request"));
    return EncodeReply(Execute(client, frame->request));
}

void CSimBus::Deliver(Event event) {
    auto open = handles.find(event.handle);
    // Unknown handles, detached clients and empty sinks get nothing.
    if (open == handles.end()) return;
    auto client = clients.find(open->second.client);
    if (client != clients.end() && client->second) client->second(event);
}

// Every handle of the device dies with a removal event; a restart brings the device
// back after the re-enumeration delay unless a return fault holds it away.
void CSimBus::Leave(int index, bool restart) {
    Device& device = devices[index];
    // Raising the generation first leaves every old handle and queued item behind; removal events
    // go to handles of the old generation.
    uint32_t old = device.generation++;
    for (const auto& [handle, open] : handles) {
        if (open.device != index || open.generation != old) continue;
        Event removed;
        removed.kind = EventKind::Removed;
        removed.handle = handle;
        Deliver(removed);
    }
    if (!restart) return;
    // Console removal and unplug pass restart false and keep their own flags; only a restart sets
    // away.
    device.away = true;
    device.neverReturns = device.noReturnNext;
    // Both one-shot return settings are used up by this leave. With delay 2000 and late 500 at
    // time 10000, the device is back at 12500.
    device.returnAt = platform::Clock().NowMs() + reenumerationMs + device.lateNextMs;
    device.noReturnNext = false;
    device.lateNextMs = 0;
}

void CSimBus::Unplug(int index) {
    devices[index].plugged = false;
    Leave(index, false);
}

int CSimBus::DeviceOfController(int64_t controller) const {
    int64_t counted = 0;
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].controller && counted++ == controller) return static_cast<int>(i);
    return -1;
}

Reply CSimBus::ForController(const Request& request, const std::function<Reply(int, CSimController&)>& action) {
    int index = DeviceOfController(Arg(request, 0));
    if (index < 0) return Reply::Fail("no controller " + std::to_string(Arg(request, 0)));
    return action(index, *devices[index].controller);
}

Reply CSimBus::Control(const Request& request) {
    auto text = [](const std::string& t) {
        Reply reply = Reply::Ok();
        reply.data.assign(t.begin(), t.end());
        return reply;
    };
    switch (static_cast<sim::Control>(request.ordinal)) {
    case Control::Status:
        return ForController(request, [&](int index, CSimController& controller) {
            Device& device = devices[index];
            std::string status = std::string("present: ") + (Present(device) ? "yes" : "no") + "\n";
            status += std::string("plugged: ") + (device.plugged ? "yes" : "no") + "\n";
            status += "path: " + Paths(device)[1] + "\n";
            return text(status + controller.StatusText());
        });
    case Control::Unplug:
        return ForController(request, [&](int index, CSimController&) {
            Unplug(index);
            return Reply::Ok();
        });
    case Control::Plug:
        return ForController(request, [&](int index, CSimController&) {
            Device& device = devices[index];
            device.plugged = true;
            // Plug also cancels a pending return, so the device is present at once unless the
            // console removed it.
            device.away = device.neverReturns = false;
            return Reply::Ok();
        });
    case Control::Fault: {
        uint16_t ordinal = static_cast<uint16_t>(Arg(request, 0));
        if (!device::OperationName(ordinal)) return Reply::Fail("no operation has ordinal " + std::to_string(ordinal));
        if (ordinal == static_cast<uint16_t>(Ordinal::DevUnregisterCallback))
            return Reply::Fail("DevUnregisterCallback is answered by the library alone and cannot be made to fail");
        int count = static_cast<int>(Arg(request, 1));
        // A count of -1 means always; 0 and other negatives are refused. A new count replaces any
        // earlier one for that ordinal.
        if (count == 0 || count < -1) return Reply::Fail("a fault needs a count of 1 or more, or always");
        faults[ordinal] = count;
        return Reply::Ok();
    }
    case Control::Clear:
        // Clear drops all bus faults, pending return settings and each controller's panel faults;
        // devices already away keep their return time.
        faults.clear();
        for (Device& device : devices) {
            device.noReturnNext = false;
            device.lateNextMs = 0;
            if (device.controller) device.controller->Panel().ClearFaults();
        }
        return Reply::Ok();
    case Control::PanelFault:
        return ForController(request, [&](int, CSimController& controller) {
            PanelFault fault{};
            std::string why;
            if (!PanelFaultOf(request, fault, why)) return Reply::Fail(why);
            std::string said;
            if (!controller.Panel().AddFault(fault, said)) return Reply::Fail(said);
            Reply reply = Reply::Ok();
            said += "\n";
            reply.data.assign(said.begin(), said.end());
            return reply;
        });
    case Control::UpdateRecord:
        return ForController(request, [&](int, CSimController& controller) {
            // A missing second argument is passed as -1.
            return text(controller.UpdateRecordText(request.args.size() > 1 ? static_cast<int>(request.args[1]) : -1));
        });
    case Control::LinkLost:
        return ForController(request, [&](int index, CSimController& controller) {
            int sent = 0;
            // Each current handle gets its own link-lost report from the controller.
            for (const auto& [handle, open] : handles) {
                if (open.device != index || open.generation != devices[index].generation) continue;
                Event event = controller.LinkLostReport();
                event.handle = handle;
                Deliver(event);
                ++sent;
            }
            return Reply::Ok(sent + 1);
        });
    case Control::Remove: {
        std::string pattern(request.data.begin(), request.data.end());
        int removed = 0;
        for (size_t i = 0; i < devices.size(); ++i) {
            if (!Present(devices[i])) continue;
            for (const std::string& path : Paths(devices[i])) {
                // One matching path is enough; each device counts once.
                if (!Matches(pattern.c_str(), path.c_str())) continue;
                devices[i].removed = true;
                // Removal invalidates handles without a restart; the device stays absent until
                // Rescan.
                Leave(static_cast<int>(i), false);
                ++removed;
                break;
            }
        }
        return removed ? Reply::Ok(removed) : Reply::Fail("no device matches " + pattern);
    }
    case Control::Rescan:
        // Rescan undoes every console removal; unplugged and away devices stay absent.
        for (Device& device : devices) device.removed = false;
        return Reply::Ok();
    case Control::ReturnFault:
        return ForController(request, [&](int index, CSimController&) {
            Device& device = devices[index];
            // An argument 1 of 0 holds the next return off for good; otherwise argument 2 is extra
            // delay for the next return only.
            if (Arg(request, 1) == 0)
                device.noReturnNext = true;
            else
                device.lateNextMs = static_cast<uint32_t>(Arg(request, 2));
            return Reply::Ok();
        });
    case Control::Corrupt:
        return ForController(request, [&](int, CSimController& controller) {
            controller.CorruptNextRecord();
            return Reply::Ok();
        });
    }
    // Ordinals at or above Status that name no command end here.
    return Reply::Fail("unknown control request");
}

}  // namespace sim
