#pragma once
// What one step of the update procedure works on: the run, the page's state it reads
// and changes, and what the page offers (IStepPage). The page owns all of it and makes
// a context for each message, as it does for the maintenance steps, so a page handler
// is one line, for example `engine::RunNextStep(Steps());`.
#include <atomic>
#include <cstdint>
#include <memory>

#include "device/DeviceTypes.h"
#include "update/engine/PageText.h"
#include "update/engine/StepPage.h"
#include "update/engine/UpdateRun.h"
#include "update/image/ControllerFamily.h"
#include "update/maintenance/Maintenance.h"
#include "update/settings/IniFile.h"
#include "update/settings/UpdateSettings.h"

namespace engine {

struct CStepContext {
    UpdateRun& run;
    // Read by every step; the retry lowers RetryCnt, a chosen image reloads them.
    UpdateSettings& settings;
    int32_t& targetIndex;  // -1 while none; choosing an image by hand picks entry 0
    std::unique_ptr<CIniFile>& iniFile;
    PageTexts& texts;
    // The controller as discovery left it. A step closes the handle (0) where the
    // controller comes back as a new device; a chosen image's family sets the kind.
    device::DeviceHandle& deviceHandle;
    const device::HidDeviceRecord& deviceRecord;
    std::atomic<image::ControllerKind>& controllerKind;
    const int32_t& closeAfterReset;  // found as kind 9: close the handle after a reset
    const int32_t& multiModel;       // model begins with "ZOVA3802"
    IStepPage& page;

    // The chosen target entry, the first while none is chosen.
    TargetEntry& Target() const { return ChosenTarget(settings, targetIndex); }
    // The same state as the maintenance steps take it.
    maintenance::CMaintenanceContext Maintenance() const;
};

}  // namespace engine
