#pragma once
// The update page in its harness, with the debug lines and the page's own messages recorded.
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
#include "tests/common/LibraryLoop.h"
#include "tests/page/PageHarness.h"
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

class PageTest : public PageHarness<CRecordingPage> {
protected:
    PageTest() : PageHarness("tervex-page", kReenumerationMs) {
        platform::SetDebugSink([this](std::string_view line) {
            std::lock_guard<std::mutex> lock(debugMutex);
            debug.emplace_back(line);
        });
    }

    ~PageTest() override {
        page.reset();
        platform::SetDebugSink({});
    }

    void Start() {
        CreatePage();
        Settle();
    }

    void Settle() { testloop::Settle(backend); }
    bool RunUntil(const std::function<bool()>& done, uint64_t limitMs) {
        return testloop::RunUntil(backend, done, limitMs);
    }

    int Count(const std::string& line) {
        std::lock_guard<std::mutex> lock(debugMutex);
        return static_cast<int>(std::count(debug.begin(), debug.end(), line));
    }
    bool Logged(const std::string& line) { return Count(line) > 0; }

    std::string Text(int id) const { return page->ControlText(id); }
    bool Enabled(int id) const { return page->Control(id)->enabled; }

    std::mutex debugMutex;
    std::vector<std::string> debug;
};

}  // namespace pagetest
