/*
 * A process-wide library object. Calls go through the transport one at a time under callMutex.
 * Transport events are queued in the dispatcher, and Deliver runs on its thread to pass each to
 * the matching registrations of its handle. `handles` holds the handles opened and not yet lost,
 * and `registrations` maps cookies to listeners, both under stateMutex. A lost connection becomes
 * one Removed event per handle, so the removals follow events already queued.
 */
#include "ctlbridge/Library.h"

#include <array>

#include "ctlbridge/Bridge.h"
#include "ctlbridge/SocketTransport.h"
#include "device/Reports.h"
#include "platform/DebugOutput.h"
#include "platform/DeviceNotify.h"
#include "platform/Window.h"

namespace ctlbridge {

// As a result the dispatcher's thread is never joined at exit.
CLibrary& CLibrary::Instance() {
    // Never destroyed: callbacks may still be delivered while the process exits.
    static CLibrary* library = new CLibrary();
    return *library;
}

CLibrary::CLibrary() : dispatcher([this](const sim::Event& event) { Deliver(event); }) {}

// Creates the socket transport on first use; reached from Call, under callMutex.
ITransport& CLibrary::Transport() {
    if (!transport) {
        transport = std::make_unique<CSocketTransport>(sim::DefaultSocketPath());
        AttachHandlers();
    }
    return *transport;
}

// Events go through the dispatcher; a lost connection ends every handle.
void CLibrary::AttachHandlers() {
    transport->SetHandlers([this](const sim::Event& event) { dispatcher.Queue(event); }, [this] { LoseAll(); });
}

// Order matters: dropping the old transport first stops new events, then the dispatcher drains,
// then the old state goes. Holding callMutex keeps any Call from running in between.
void CLibrary::UseTransport(std::unique_ptr<ITransport> replacement) {
    std::lock_guard<std::mutex> call(callMutex);
    transport.reset();
    dispatcher.WaitIdle();  // nothing of the old transport reaches the new one's callers
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        handles.clear();
        registrations.clear();
    }
    transport = std::move(replacement);
    if (transport) AttachHandlers();
}

sim::Reply CLibrary::Call(const sim::Request& request) {
    std::lock_guard<std::mutex> lock(callMutex);
    sim::Reply reply;
    // The bool result is not used; the caller sees only the reply.
    Transport().Call(request, reply);  // a failed call leaves a failed reply
    return reply;
}

void CLibrary::Opened(device::DeviceHandle handle) {
    std::lock_guard<std::mutex> lock(stateMutex);
    handles.insert(handle);
}

bool CLibrary::Closed(device::DeviceHandle handle) {
    std::lock_guard<std::mutex> lock(stateMutex);
    return handles.erase(handle) > 0;
}

bool CLibrary::IsOpen(device::DeviceHandle handle) {
    std::lock_guard<std::mutex> lock(stateMutex);
    // A null handle is never open.
    return handle && handles.count(handle);
}

uint32_t CLibrary::Register(const Registration& registration) {
    std::lock_guard<std::mutex> lock(stateMutex);
    if (!registration.handle || !handles.count(registration.handle)) return 0;
    // Cookie 0 means refused, so the counter skips it on wrap: after 0xFFFFFFFF comes 1.
    uint32_t cookie = nextCookie++;
    if (nextCookie == 0) nextCookie = 1;
    registrations[cookie] = registration;
    return cookie;
}

bool CLibrary::Unregister(uint32_t cookie) {
    // Taken before stateMutex, as in Deliver, so this waits for a delivery under way; afterwards
    // the cookie gets no more callbacks. It is recursive so a callback can unregister from inside
    // Deliver. A registration already copied into that delivery's targets still gets that one
    // event.
    std::lock_guard<std::recursive_mutex> delivery(deliveryMutex);
    std::lock_guard<std::mutex> lock(stateMutex);
    return registrations.erase(cookie) > 0;
}

// The handle stays known until its owner closes it, but every operation on it fails.
void CLibrary::Lose(device::DeviceHandle handle) {
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        handles.erase(handle);
    }
    // Called outside stateMutex.
    platform::NotifyHandleRemoved(handle);
}

void CLibrary::LoseAll() {
    std::set<device::DeviceHandle> lost;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // The swap empties `handles` at once. The Removed events queue behind pending events, and
        // Lose still notifies when the handle is already gone.
        lost.swap(handles);
    }
    for (device::DeviceHandle handle : lost) {
        sim::Event event;
        event.kind = sim::EventKind::Removed;
        event.handle = handle;
        dispatcher.Queue(event);
    }
}

namespace {

// A Report listener needs both code and sub-code to match; a ReportMessage listener needs only the
// code. Removed events are handled before this is called.
bool Listens(const Registration& r, const sim::Event& event) {
    const auto& report = event.report;
    switch (event.kind) {
    case sim::EventKind::Report:
        if (r.listener == Listener::Report)
            return report[device::kReportCodeByte] == r.code && report[device::kReportSubCodeByte] == r.subCode;
        return r.listener == Listener::ReportMessage && report[device::kReportCodeByte] == r.code;
    case sim::EventKind::ShortResult: return r.listener == Listener::Short;
    case sim::EventKind::ShortDone: return r.listener == Listener::ShortDone;
    case sim::EventKind::MutualResult: return r.listener == Listener::Mutual;
    case sim::EventKind::MutualDone: return r.listener == Listener::MutualDone;
    case sim::EventKind::Removed: return false;
    }
    return false;
}

// A report message carries its own copy of the report, alive until the window has
// handled it; a window that is gone by then gets nothing.
void PostReport(platform::CWindow* window, uint32_t message, const std::array<uint8_t, 64>& report) {
    // The report is captured by value, so the pointer passed as lParam stays valid only while
    // OnMessage runs.
    platform::PostToWindow(window, [window, message, report] {
        window->OnMessage(message, 0, reinterpret_cast<intptr_t>(report.data()));
    });
}

}  // namespace

void CLibrary::Deliver(const sim::Event& event) {
    if (event.kind == sim::EventKind::Removed) {
        Lose(event.handle);
        return;
    }
    std::lock_guard<std::recursive_mutex> delivery(deliveryMutex);
    std::vector<Registration> targets;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        for (const auto& [cookie, r] : registrations)
            if (r.handle == event.handle && Listens(r, event)) targets.push_back(r);
    }
    // A done event gives callbacks a null report pointer; the others get the event's report.
    bool done = event.kind == sim::EventKind::ShortDone || event.kind == sim::EventKind::MutualDone;
    for (const Registration& r : targets) {
        if (r.listener == Listener::ReportMessage)
            PostReport(r.window, r.message, event.report);
        else
            r.callback(r.context, nullptr, done ? nullptr : event.report.data());
    }
}

void UseTransport(std::unique_ptr<ITransport> transport) { CLibrary::Instance().UseTransport(std::move(transport)); }

// Like UseTransport, this must not be called from inside a callback.
void UseSocket(const std::string& path) { UseTransport(std::make_unique<CSocketTransport>(path)); }

// Waits through the dispatcher's idle state.
void WaitForCallbacks() { CLibrary::Instance().WaitForCallbacks(); }

}  // namespace ctlbridge
