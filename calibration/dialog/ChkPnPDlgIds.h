#pragma once
// Control ids, messages, timers and commands of the calibration dialog.
#include <cstdint>

#include "calibration/dialog/ExternalContract.h"
#include "platform/Window.h"

namespace calibration {

// Template 102.
constexpr int kDialogTemplateId = 102;
constexpr int kModelEdit = 1000;
constexpr int kVersionEdit = 1001;
constexpr int kRunButton = 1002;
constexpr int kStatusPanel = 1003;

// Template 100, string 101 and icon 128.
constexpr int kAboutTemplateId = 100;
constexpr int kAboutMenuStringId = 101;
constexpr int kProgramIcon = 128;

// The dialog's own messages: library reports (lParam: the 64-byte report) and run steps.
constexpr uint32_t WM_ZOVA_REPORT = 0x602;
constexpr uint32_t WM_TEST_STEP = 0x603;

constexpr uint32_t kPanelTimer = 0;      // redraws the status panel for the dialog's whole life
constexpr uint32_t kPanelMs = 100;
constexpr uint32_t kCountdownTimer = 1;  // the seconds before a run starts
constexpr uint32_t kCountdownMs = 1000;
constexpr int32_t kCountdownSeconds = 3;
constexpr uint32_t kAttemptTimer = 2;    // the pause before each test attempt
constexpr uint32_t kAttemptPauseMs = 500;
// A test sends its results back to back, one report per USB interval (1 ms): the largest
// grid, 89 rows of 86 channels and two strays, is some 7800 reports, under 8 s in all,
// and no healthy controller pauses between two of them. Ten seconds without a result or
// the test's end means the end will not come.
constexpr uint32_t kResultTimer = 3;
constexpr uint32_t kResultSilenceMs = 10000;
// A controller busy after its calibration refuses a start, or reports no channels, for a
// moment; ten starts in a row (some 5 s with their pauses) is no longer a moment.
constexpr int32_t kStartRefusalLimit = 10;

constexpr uint32_t kAboutCommand = 0x10;   // the system-menu entry

}  // namespace calibration
