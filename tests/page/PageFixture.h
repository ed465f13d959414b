#pragma once
// The update page on the headless backend, its controller on an in-process simulator bus,
// both on the virtual clock. The settings file lies in a temporary folder that stands in
// for the program's folder; debug lines and the page's own messages are recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ctlbridge/Bridge.h"
#include "ctlbridge/InProcessTransport.h"
#include "device/CtlBridge.h"
#include "platform/DebugOutput.h"
#include "platform/EventLoop.h"
#include "platform/headless/Headless.h"
#include "platform/system/ProgramPath.h"
#include "simulator/Bus.h"
#include "update/page/UpdatePage.h"

namespace pagetest {

using namespace update_page;

constexpr uint32_t kReenumerationMs = 2000;
constexpr const char* kTitle = "TervexAutoUpdate v2.2.9.5 For Orbis T2";

// Counts the update messages the page receives and keeps them from the update procedure,
// which has tests of its own: here only the page around it is under test.
class CRecordingPage : public CUpdatePage {
public:
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        if (message != WM_UPDATE_STEP && message != WM_UPDATE_FAILED)
            return CUpdatePage::OnMessage(message, wParam, lParam);
        received.push_back(message);
        return 0;
    }
    int Received(uint32_t message) const {
        return static_cast<int>(std::count(received.begin(), received.end(), message));
    }
    std::vector<uint32_t> received;
};

class PageTest : public ::testing::Test {
protected:
    PageTest() : bus(kReenumerationMs) {
        std::string pattern = ::testing::TempDir() + "tervex-page-XXXXXX";
        folder = mkdtemp(pattern.data());
        platform::SetProgramPath(folder + "/TervexAutoUpdate");
        platform::SetDebugSink([this](std::string_view line) {
            std::lock_guard<std::mutex> lock(debugMutex);
            debug.emplace_back(line);
        });
        ctlbridge::UseInProcessSimulator(bus);
    }

    ~PageTest() override {
        page.reset();
        ctlbridge::UseTransport(nullptr);
        platform::SetDebugSink({});
        platform::SetProgramPath("");
        platform::TakeQuitCode();
        std::filesystem::remove_all(folder);
    }

    // Settings file beside the program: the given key=value lines in one section.
    void WriteSettings(const std::string& lines) {
        std::ofstream(folder + "/TervexUpdate.ini") << "[FW_UPDATE_PARAM]\r\n" << lines;
    }

    void Start() {
        page = std::make_unique<CRecordingPage>();
        sheet.AddPage(page.get());
        page->Create();
        Settle();
    }

    // Lets the library deliver what it received and the loop handle what was posted.
    void Settle() {
        ctlbridge::WaitForCallbacks();
        backend.Drain();
    }

    bool RunUntil(const std::function<bool()>& done, uint64_t limitMs) {
        return backend.RunUntil(
            [&] {
                ctlbridge::WaitForCallbacks();
                return done();
            },
            limitMs);
    }

    sim::Reply Control(sim::Control control, std::vector<int64_t> args = {}) {
        return bus.Execute(0, sim::Request{static_cast<uint16_t>(control), 0, std::move(args), {}});
    }
    // The named operation fails `count` times from now on.
    void Fault(const char* operation, int count = 1) {
        Control(sim::Control::Fault, {device::OperationOrdinal(operation), count});
    }

    int Count(const std::string& line) {
        std::lock_guard<std::mutex> lock(debugMutex);
        return static_cast<int>(std::count(debug.begin(), debug.end(), line));
    }
    bool Logged(const std::string& line) { return Count(line) > 0; }

    const std::vector<platform::headless::Prompt>& Prompts() { return backend.ScriptedPrompter().Prompts(); }

    std::string Text(int id) const { return page->ControlText(id); }
    bool Enabled(int id) const { return page->Control(id)->enabled; }

    platform::headless::CHeadlessBackend backend;
    sim::CSimBus bus;
    std::string folder;
    platform::CPropertySheet sheet;
    std::unique_ptr<CRecordingPage> page;
    std::mutex debugMutex;
    std::vector<std::string> debug;
};

}  // namespace pagetest
