#pragma once
// Control ids, messages, timers and commands of the calibration dialog.
#include <cstdint>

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

constexpr uint32_t kAboutCommand = 0x10;   // the system-menu entry

constexpr const char* kCaption = "TervexHWCalibration";
constexpr const char* kRunTitle = "TervexHWCalibration v1.0.0.3 - Orbis T2";
constexpr const char* kUpdateToolName = "R3503-66z03_T1.autoupdate";

}  // namespace calibration
