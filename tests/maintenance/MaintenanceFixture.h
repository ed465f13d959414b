/*
 * Puts one simulated controller of the given family and chip count on a bus and opens it through
 * the device layer. The constructor installs a transport that records requests, opens the first
 * HID path it finds, applies presets to `settings`, and then empties `sent`. Tests then pass
 * `Page()` into a maintenance step and check the outcome through `sent`, `debugLines`, the
 * headless prompter's boxes and the page fields. Helpers count requests by ordinal and send fault
 * or control requests to the bus. The destructor removes the transport and the debug sink again.
 */
#pragma once
// One controller on an in-process simulator bus, the headless backend's virtual clock
// and scripted prompter, and the page state the maintenance steps work on. The library
// talks to the bus through a transport that records every request, so a test can tell
// what was sent to the controller, in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ctlbridge/Bridge.h"
#include "ctlbridge/InProcessTransport.h"
#include "device/CtlBridge.h"
#include "platform/DebugOutput.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"
#include "simulator/Bus.h"
#include "update/maintenance/Maintenance.h"

namespace maintenancetest {

// Wraps the in-process transport so that each request is appended to the fixture's `sent` vector
// before it is forwarded; the reply comes back from the inner transport unchanged.
class CRecordingTransport : public ctlbridge::ITransport {
public:
    // `sent` is held by reference, so the vector must outlive this transport; the fixture's
    // destructor detaches the transport before its members are destroyed.
    CRecordingTransport(sim::CSimBus& bus, std::vector<sim::Request>& sent) : inner(bus), sent(sent) {}
    void SetHandlers(EventHandler onEvent, LossHandler onLoss) override {
        inner.SetHandlers(std::move(onEvent), std::move(onLoss));
    }
    bool Call(const sim::Request& request, sim::Reply& reply) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The lock covers only the append, so requests from several threads are recorded one
            // at a time while the forwarded call itself runs outside it.
            sent.push_back(request);
        }
        return inner.Call(request, reply);
    }

private:
    ctlbridge::CInProcessTransport inner;
    std::vector<sim::Request>& sent;
    std::mutex mutex;
};

class MaintenanceTest : public ::testing::Test {
protected:
    // The order is needed: the transport goes in before the device is enumerated and opened, so
    // those requests reach the simulator too, and `sent` is cleared last so tests count only their
    // own requests.
    explicit MaintenanceTest(int family, int chips = 3) {
        sim::ControllerSpec spec;
        spec.family = family;
        spec.chips = chips;
        bus.AddController(spec);
        ctlbridge::UseTransport(std::make_unique<CRecordingTransport>(bus, sent));
        platform::SetDebugSink([this](std::string_view line) { debugLines.emplace_back(line); });
        device::EnumerateHidDevices(&path, [](void* context, const char* found, void*, uint32_t, uint32_t) {
            auto& first = *static_cast<std::string*>(context);
            // Keeps only the first path reported; later devices are ignored.
            if (first.empty()) first = found;
            return 1;
        });
        device::HidDeviceRecord record{};
        // The record is zero-initialised and at most kDevicePathSize - 1 characters are copied, so
        // the stored path stays terminated.
        path.copy(record.devicePath, device::kDevicePathSize - 1);
        handle = device::OpenHIDDevice(record);
        ApplyPresets(settings);
        sent.clear();
    }
    ~MaintenanceTest() override {
        ctlbridge::UseTransport(nullptr);
        platform::SetDebugSink({});
    }

    maintenance::CMaintenanceContext Page() {
        return {handle, settings, resultLog, &pageWindow, hardwareBlock, parameters};
    }

    // Requests of one operation sent since the controller was opened (or `sent` cleared).
    size_t Sent(device::Ordinal ordinal) const {
        return std::count_if(sent.begin(), sent.end(),
                             [&](const sim::Request& r) { return r.ordinal == static_cast<uint16_t>(ordinal); });
    }
    void Fault(device::Ordinal ordinal, int count = -1) {
        Control(sim::Control::Fault, {static_cast<int64_t>(ordinal), count});
    }
    sim::Reply Control(sim::Control control, std::vector<int64_t> args = {}) {
        // Control requests go straight to the bus, not through the recording transport, so they
        // never show up in `sent` or in `Sent()`.
        return bus.Execute(0, sim::Request{static_cast<uint16_t>(control), 0, std::move(args), {}});
    }
    bool Debugged(const std::string& line) const {
        return std::find(debugLines.begin(), debugLines.end(), line) != debugLines.end();
    }
    const std::vector<platform::headless::Prompt>& Boxes() { return backend.ScriptedPrompter().Prompts(); }
    // The box at `index` of Boxes() showed exactly this, with an OK button.
    testing::AssertionResult ShowedBox(size_t index, const platform::CWindow* owner, const std::string& text,
                                       const std::string& caption, platform::BoxIcon icon) {
        // An index past the boxes seen so far fails the assertion instead of reading out of range.
        if (index >= Boxes().size()) return testing::AssertionFailure() << "no box " << index;
        const platform::MessageBoxRequest& box = Boxes()[index].box;
        if (box.owner == owner && box.text == text && box.caption == caption && box.icon == icon &&
            box.buttons == platform::BoxButtons::Ok)
            return testing::AssertionSuccess();
        // The failure text gives the box's text, caption and icon and notes a different owner; a
        // wrong button set is not named in it.
        return testing::AssertionFailure() << "box " << index << ": \"" << box.text << "\" caption \"" << box.caption
                                           << "\" icon " << static_cast<int>(box.icon)
                                           << (box.owner == owner ? "" : ", other owner");
    }

    platform::headless::CHeadlessBackend backend;
    sim::CSimBus bus;
    std::vector<sim::Request> sent;
    std::vector<std::string> debugLines;
    std::string path;
    device::DeviceHandle handle = 0;

    // The page's state.
    UpdateSettings settings;
    std::string resultLog;
    platform::CWindow pageWindow;
    maintenance::HardwareParameterBlock hardwareBlock;
    maintenance::ParameterFile parameters;
};

}  // namespace maintenancetest
