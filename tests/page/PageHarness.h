#pragma once
// The update page on the headless backend, its controller on an in-process simulator bus,
// both on the virtual clock. A temporary folder stands in for the program's folder and
// holds the settings file. Fixtures derived from it record the debug lines their own way
// and destroy the page in their destructor, before what the debug sink writes to.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ctlbridge/Bridge.h"
#include "ctlbridge/InProcessTransport.h"
#include "device/CtlBridge.h"
#include "platform/EventLoop.h"
#include "platform/headless/Headless.h"
#include "platform/system/ProgramPath.h"
#include "simulator/Bus.h"
#include "update/page/UpdatePage.h"

namespace pagetest {

template <class Page>
class PageHarness : public ::testing::Test {
protected:
    PageHarness(const char* folderPrefix, uint32_t reenumerationMs) : bus(reenumerationMs) {
        std::string pattern = ::testing::TempDir() + folderPrefix + "-XXXXXX";
        folder = mkdtemp(pattern.data());
        platform::SetProgramPath(folder + "/TervexAutoUpdate");
        ctlbridge::UseInProcessSimulator(bus);
    }

    ~PageHarness() override {
        page.reset();
        ctlbridge::UseTransport(nullptr);
        platform::SetProgramPath("");
        platform::TakeQuitCode();
        std::filesystem::remove_all(folder);
    }

    // Settings file beside the program: the given key=value lines in one section.
    void WriteSettings(const std::string& lines) {
        std::ofstream(folder + "/TervexUpdate.ini") << "[FW_UPDATE_PARAM]\r\n" << lines;
    }

    void CreatePage() {
        page = std::make_unique<Page>();
        sheet.AddPage(page.get());
        page->Create();
    }

    sim::Reply Control(sim::Control control, std::vector<int64_t> args = {}) {
        return bus.Execute(0, sim::Request{static_cast<uint16_t>(control), 0, std::move(args), {}});
    }
    // The named operation fails `count` times from now on.
    void Fault(const char* operation, int count = 1) {
        Control(sim::Control::Fault, {device::OperationOrdinal(operation), count});
    }

    const std::vector<platform::headless::Prompt>& Prompts() { return backend.ScriptedPrompter().Prompts(); }

    platform::headless::CHeadlessBackend backend;
    sim::CSimBus bus;
    std::string folder;
    platform::CPropertySheet sheet;
    std::unique_ptr<Page> page;
};

}  // namespace pagetest
