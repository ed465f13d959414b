#pragma once
// The whole update tool page on the headless backend, its controller on an in-process
// simulator bus, both on the virtual clock. The program's folder is a temporary folder
// holding the settings file and the images; the local time is fixed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ctlbridge/Bridge.h"
#include "ctlbridge/InProcessTransport.h"
#include "device/CtlBridge.h"
#include "platform/DebugOutput.h"
#include "platform/EventLoop.h"
#include "platform/headless/Headless.h"
#include "platform/system/LocalTime.h"
#include "platform/system/ProgramPath.h"
#include "simulator/Bus.h"
#include "tests/page/PageHarness.h"
#include "update/engine/UpdateSteps.h"
#include "update/page/UpdatePage.h"

namespace enginetest {

using namespace update_page;

inline constexpr const char* kPresetImage = "R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p";
inline constexpr uint64_t kRunLimitMs = 15 * 60 * 1000;

// A 3500-line controller one firmware behind the preset target.
inline sim::ControllerSpec OlderR3503() {
    sim::ControllerSpec spec;
    spec.family = 3500;
    spec.model = "R3503-66";
    spec.version = "02_T1";
    return spec;
}

class EngineTest : public pagetest::PageHarness<CUpdatePage> {
protected:
    EngineTest() : PageHarness("tervex-engine", sim::kDefaultReenumerationMs) {
        platform::SetLocalTimeSource([] { return platform::LocalTime{2026, 3, 14, 9, 5, 7}; });
        platform::SetDebugSink([this](std::string_view line) { debug += line; });
    }

    ~EngineTest() override {
        page.reset();
        platform::SetDebugSink({});
        platform::SetLocalTimeSource({});
    }

    // Copies a built image into the program's folder under `name`.
    void PlaceImage(const std::string& builtName, const std::string& name) {
        std::filesystem::copy_file(std::string(TERVEX_BIN_DIR) + "/" + builtName, folder + "/" + name);
    }
    void PlacePresetImage() { PlaceImage(kPresetImage, kPresetImage); }
    // A 3400-line controller on an older firmware, with the sample directory image as the
    // target of the settings.
    void PlaceDirectoryTarget() {
        sim::ControllerSpec spec;
        spec.family = 3400;
        spec.version = "00_A0";
        bus.AddController(spec);
        PlaceImage("samples/sample-3400.34p", "panel.34p");
        WriteSettings(
            "TargetFirmware1=panel.34p\r\nTargetModel1=LYRAN3400\r\nTargetVersion1=01_A0\r\nTargetCRC1=0x7EA8\r\n");
    }

    void Start() { CreatePage(); }

    // Runs the loop until the tool asks to quit; returns the exit code, -1 without one.
    int RunToQuit(uint64_t limitMs = kRunLimitMs) {
        backend.RunUntil(
            [] {
                ctlbridge::WaitForCallbacks();
                return platform::PendingQuit().has_value();
            },
            limitMs);
        return platform::PendingQuit().value_or(-1);
    }

    // One "key: value" line of the controller's status or of its update record (the last
    // one, or the n-th received with args {0, n}).
    std::string Status(const std::string& key, sim::Control what = sim::Control::Status,
                       std::vector<int64_t> args = {0}) {
        std::istringstream lines(Control(what, std::move(args)).Text());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
        return "";
    }

    std::string ResultFile() const {
        std::ifstream file(folder + "/FW_UpdateResult.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    bool ResultFileExists() const { return std::filesystem::exists(folder + "/FW_UpdateResult.txt"); }

    bool Prompted(const std::string& text) {
        for (const auto& prompt : Prompts())
            if (prompt.box.text == text) return true;
        return false;
    }
    bool Logged(const std::string& line) const { return page->run.resultLog.find(line) != std::string::npos; }

    std::string debug;
};

}  // namespace enginetest
