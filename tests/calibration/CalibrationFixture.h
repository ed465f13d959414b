#pragma once
// The calibration dialog on the headless backend, its controller on an in-process simulator
// bus, both on the virtual clock. A temporary folder stands in for the program's folder; the
// update tool copy in it is a stand-in script whose exit code the test chooses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "calibration/dialog/ChkPnPDlg.h"
#include "calibration/dialog/ChkPnPDlgIds.h"
#include "ctlbridge/Bridge.h"
#include "ctlbridge/InProcessTransport.h"
#include "device/OperationNames.h"
#include "platform/DebugOutput.h"
#include "platform/EventLoop.h"
#include "platform/headless/Headless.h"
#include "platform/system/LocalTime.h"
#include "platform/system/ProgramPath.h"
#include "simulator/Bus.h"
#include "tests/common/LibraryLoop.h"

namespace calibrationtest {

using namespace calibration;

constexpr const char* kLogName = "TervexHWCalibration-20261212-090507.csv";

inline sim::ControllerSpec Controller(const std::string& model = "R3503-66", const std::string& version = "03_T1") {
    sim::ControllerSpec spec;
    spec.model = model;
    spec.version = version;
    return spec;
}

class CalibrationTest : public ::testing::Test {
protected:
    CalibrationTest() : bus(2000) {
        std::string pattern = ::testing::TempDir() + "tervex-calibration-XXXXXX";
        folder = mkdtemp(pattern.data());
        platform::SetProgramPath(folder + "/TervexHWCalibration");
        platform::SetLocalTimeSource([] { return platform::LocalTime{2026, 12, 12, 9, 5, 7}; });
        platform::SetDebugSink([this](std::string_view line) {
            std::lock_guard<std::mutex> lock(debugMutex);
            debug += line;
        });
        bus.AddOtherDevice(0x046D, 0xC31C);
        ctlbridge::UseInProcessSimulator(bus);
    }

    ~CalibrationTest() override {
        dialog.reset();
        ctlbridge::UseTransport(nullptr);
        platform::SetDebugSink({});
        platform::SetLocalTimeSource({});
        platform::SetProgramPath("");
        platform::TakeQuitCode();
        std::filesystem::remove_all(folder);
    }

    // The update tool copy beside the program: a script that ends with `exitCode`.
    void PlaceUpdateTool(int exitCode, mode_t mode = 0755) {
        const std::string path = folder + "/" + kUpdateToolName;
        std::ofstream(path) << "#!/bin/sh\nexit " << exitCode << "\n";
        chmod(path.c_str(), mode);
    }

    void Start() {
        dialog = std::make_unique<CZORV_ChkPnPDlg>();
        dialog->Create();
        Settle();
    }

    void Settle() { testloop::Settle(backend); }
    bool RunUntil(const std::function<bool()>& done, uint64_t limitMs) {
        return testloop::RunUntil(backend, done, limitMs);
    }

    // Clicks Run (its box is answered with OK) and runs until the run is over.
    void RunToEnd(uint64_t limitMs = 60000) {
        ASSERT_TRUE(dialog->Click(kRunButton));
        ASSERT_TRUE(RunUntil([&] { return RunOver(); }, limitMs)) << "state " << dialog->run.state;
        Settle();
    }
    bool RunOver() const {
        const int32_t state = dialog->run.state;
        return (state == StatePassed || state == StateFailed || state == StateDeviceLost || state == StateNoDevice) &&
               (state == StateNoDevice || dialog->Control(kRunButton)->enabled);
    }

    sim::Reply Control(sim::Control control, std::vector<int64_t> args = {}) {
        return bus.Execute(0, sim::Request{static_cast<uint16_t>(control), 0, std::move(args), {}});
    }
    void Fault(const char* operation, int count = 1) {
        Control(sim::Control::Fault, {device::OperationOrdinal(operation), count});
    }
    void PanelFault(sim::PanelFaultKind kind, int a = 0, int b = 0) {
        ASSERT_TRUE(Control(sim::Control::PanelFault, {0, static_cast<int64_t>(kind), a, b}).result != 0);
    }

    std::string Debug() {
        std::lock_guard<std::mutex> lock(debugMutex);
        return debug;
    }
    // The run's steps as the dialog traced them ("State 8: Test start in 3 seconds"), in order.
    std::vector<std::string> Steps() {
        std::vector<std::string> steps;
        std::istringstream lines(Debug());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("State ", 0) == 0) steps.push_back(line.substr(0, line.size() - (line.ends_with('\r') ? 1 : 0)));
        return steps;
    }
    int StepCount(const std::string& step) {
        const std::vector<std::string> steps = Steps();
        return static_cast<int>(std::count(steps.begin(), steps.end(), step));
    }
    std::string LogText() const {
        std::ifstream file(folder + "/" + kLogName, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Message-box texts in the order they were shown.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& prompt : backend.ScriptedPrompter().Prompts()) texts.push_back(prompt.box.text);
        return texts;
    }
    // Status texts seen by the panel, in order, without repeats.
    std::vector<std::string> PanelStatusTexts() const {
        std::vector<std::string> seen;
        for (const auto& presented : backend.Presentations()) {
            if (presented.controlId != kStatusPanel) continue;
            const std::string& text = presented.calls.back().text;
            if (seen.empty() || seen.back() != text) seen.push_back(text);
        }
        return seen;
    }

    platform::headless::CHeadlessBackend backend;
    sim::CSimBus bus;
    std::string folder;
    std::unique_ptr<CZORV_ChkPnPDlg> dialog;
    std::mutex debugMutex;
    std::string debug;
};

// A station ready for runs: an accepted controller and an update tool copy that passes.
class ReadyStationTest : public CalibrationTest {
protected:
    ReadyStationTest() {
        bus.AddController(Controller());
        PlaceUpdateTool(1);
    }

    // Clicks Run; once `moment` holds the panel is healthy again, and the run goes to its end.
    void RunHealedWhen(const std::function<bool()>& moment) {
        ASSERT_TRUE(dialog->Click(kRunButton));
        ASSERT_TRUE(RunUntil(moment, 60000));
        Control(sim::Control::Clear);
        ASSERT_TRUE(RunUntil([&] { return RunOver(); }, 60000));
    }

    // A shorted pair fails the run; its end-of-run box is answered `answerMs` after it
    // opens. Returns when it opens: the countdown, then three short attempts after their pauses.
    uint64_t ShortedPairRunWithSlowBox(uint64_t answerMs) {
        PanelFault(sim::PanelFaultKind::Pair, 5);
        Start();
        backend.ScriptedPrompter().Script({});
        backend.ScriptedPrompter().Script({platform::IDOK, {}, 0, answerMs});
        return backend.VirtualClock().NowMs() + 4500;
    }
};

}  // namespace calibrationtest
