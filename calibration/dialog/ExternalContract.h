#pragma once
// What other programs rely on when they drive or watch TervexHWCalibration as an operator
// does: the window's titles and its boxes' captions, where the status panel and the Run
// button lie, the panel's PASS and FAIL colours, the name of the update tool copy and the
// trace lines of a run. The scripts that drive the real window (tests/harness) take their
// values from this file when the project is built, and the dialog's tests hold the
// program to it; a wording changed here reaches both, one changed elsewhere fails a test.
// The run's state numbers are those of State (calibration/run/RunData.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Canvas.h"

namespace calibration {

// The window's caption before it has found its controller, and the caption of its boxes.
inline constexpr const char* kCaption = "TervexHWCalibration";
// The window's title once it has found its controller.
inline constexpr const char* kRunTitle = "TervexHWCalibration v1.0.0.3 - Orbis T2";
// The captions of the boxes about the controller's parameters.
inline constexpr const char* kErrorCaption = "Error!";
inline constexpr const char* kFrequencyErrorCaption = " ERROR ";

// The update tool copy beside the program that the firmware check runs.
inline constexpr const char* kUpdateToolName = "R3503-66z03_T1.autoupdate";

// A place in the main dialog, in dialog units.
struct DialogPlace {
    int x, y, width, height;
    bool operator==(const DialogPlace&) const = default;
};
inline constexpr int kDialogWidth = 275;
inline constexpr int kDialogHeight = 177;
inline constexpr DialogPlace kStatusPanelPlace{7, 67, 261, 66};
inline constexpr DialogPlace kRunButtonPlace{7, 137, 261, 32};

// The status panel's background behind its words once a run has passed or failed.
inline constexpr platform::Color kPassColour{0, 128, 0};
inline constexpr platform::Color kFailColour{255, 0, 0};

// The two panel tests as the status texts name them.
inline constexpr const char* kShortTestName = "Test1";
inline constexpr const char* kMutualTestName = "Test2";

// Trace lines (debug output, each ended by CR LF). A run entering a state: "State 6: Test1 Retry".
inline std::string StateLine(int32_t state, std::string_view statusText) {
    return "State " + std::to_string(state) + ": " + std::string(statusText);
}
// A run over, whatever its end: "Run ended in state 1".
inline std::string RunEndedLine(int32_t state) { return "Run ended in state " + std::to_string(state); }
// The firmware check's outcome: "Update tool /station/R3503-66z03_T1.autoupdate: exit code 1".
inline std::string UpdateToolLine(std::string_view path, std::string_view outcome) {
    return "Update tool " + std::string(path) + ": " + std::string(outcome);
}
inline std::string ExitCodeOutcome(int code) { return "exit code " + std::to_string(code); }

// The status text of a failed test attempt that is tried again: "Test1 Retry".
inline std::string RetryText(std::string_view testName) { return std::string(testName) + " Retry"; }

}  // namespace calibration
