#pragma once
// The library against an in-process simulator on the headless backend's virtual clock:
// one other HID device and one R3503-66 on the bus, a window for removal notices and
// report messages, and discovery the way the update tool filters collections or the
// way the calibration tool keeps the last collection offered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ctlbridge/Bridge.h"
#include "ctlbridge/InProcessTransport.h"
#include "device/CtlBridge.h"
#include "platform/DeviceNotify.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"
#include "simulator/Bus.h"

namespace devicetest {

constexpr uint32_t kDelayMs = 2000;

// Records every message it receives; report messages keep a copy of their report.
class CRecordingWindow : public platform::CWindow {
public:
    struct Received {
        uint32_t message;
        uintptr_t wParam;
        std::vector<uint8_t> report;
        platform::HandleNoticeRecord notice{};
    };
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        Received r{message, wParam, {}, {}};
        if (message == platform::kDeviceChangeMessage && wParam == platform::kDeviceRemoveComplete)
            r.notice = *reinterpret_cast<const platform::HandleNoticeRecord*>(lParam);
        else if (lParam)
            r.report.assign(reinterpret_cast<const uint8_t*>(lParam), reinterpret_cast<const uint8_t*>(lParam) + 64);
        received.push_back(r);
        return 0;
    }
    std::vector<Received> received;
};

// The calibration tool's enumeration callback: it takes every collection offered, so the
// last one stays in the record.
inline int KeepLastCollection(void* context, const char* path, void*, uint32_t value1, uint32_t value2) {
    auto* record = static_cast<device::HidDeviceRecord*>(context);
    std::strncpy(record->devicePath, path, device::kDevicePathSize - 1);
    record->value1 = value1;
    record->value2 = value2;
    return 1;
}

// A bus for the length of a scope, for tables whose cases each need a controller of their
// own. The other HID device comes first, as the daemon adds it.
class CBench {
public:
    explicit CBench(const sim::ControllerSpec& spec = {}) : bus(kDelayMs) {
        bus.AddOtherDevice(0x046D, 0xC31C);
        bus.AddController(spec);
        ctlbridge::UseInProcessSimulator(bus);
    }
    ~CBench() { ctlbridge::UseTransport(nullptr); }

    sim::Reply Control(sim::Control control, std::vector<int64_t> args = {}, std::string data = {}) {
        return bus.Execute(0, sim::Request{static_cast<uint16_t>(control), 0, std::move(args), {data.begin(), data.end()}});
    }

    platform::headless::CHeadlessBackend backend;
    sim::CSimBus bus;
};

class LibraryTest : public ::testing::Test {
protected:
    explicit LibraryTest(sim::ControllerSpec spec = {}) : bench(spec) {}

    // Accepts the second or third collection, the last one wins.
    static int Accept(void* context, const char* path, void*, uint32_t, uint32_t, uint16_t, uint16_t) {
        std::string upper(path);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.find("&COL03") == std::string::npos && upper.find("&COL02") == std::string::npos) return 0;
        static_cast<device::HidDeviceRecord*>(context)->devicePath[0] = '\0';
        std::strncpy(static_cast<device::HidDeviceRecord*>(context)->devicePath, path, device::kDevicePathSize - 1);
        return 1;
    }

    device::DeviceHandle Discover() {
        device::HidDeviceRecord found{};
        device::EnumerateHidDevicesEx(&found, Accept);
        return found.devicePath[0] ? device::OpenHIDDevice(found) : 0;
    }

    std::string Name(int (*query)(device::DeviceHandle, char*), device::DeviceHandle handle) {
        char name[device::kNameBufferSize] = {};
        return query(handle, name) ? name : "(failed)";
    }

    sim::Reply Control(sim::Control control, std::vector<int64_t> args = {}, std::string data = {}) {
        return bench.Control(control, std::move(args), std::move(data));
    }

    void Settle() {
        ctlbridge::WaitForCallbacks();
        backend.Drain();
    }

    void Advance(uint64_t ms) { backend.VirtualClock().AdvanceTo(backend.VirtualClock().NowMs() + ms); }

    CBench bench;
    platform::headless::CHeadlessBackend& backend = bench.backend;
    sim::CSimBus& bus = bench.bus;
    CRecordingWindow window;
};

}  // namespace devicetest
