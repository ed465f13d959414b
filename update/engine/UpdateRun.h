#pragma once
// One update run: the step flags, the counters of the waits and loop tests, the image,
// the run log and the update record. The update page owns it; the steps change it, and
// the page's timers and poll read it to know what the procedure waits for.
#include <cstdint>
#include <memory>
#include <string>

#include "update/engine/UpdateRecord.h"
#include "update/image/ImageInfo.h"
#include "update/image/LoadedImage.h"
#include "update/maintenance/HardwareParameterBlock.h"
#include "update/maintenance/ParameterFile.h"

namespace engine {

struct UpdateRun {
    // The step flags: a step runs when the flags before it are set and its own is not.
    int32_t imageLoaded = 0;
    int32_t eraseDone = 0;
    int32_t downloadDone = 0;
    int32_t updateDone = 0;
    int32_t updateStarted = 0;  // a step has run with a controller (the automatic start)
    int32_t retryPending = 0;   // a restart waits for the controller
    // The controller took a download in this run and its reset step has not succeeded
    // since: a retry that finds the target in place resets it before the run may pass.
    int32_t resetPending = 0;
    int32_t busy = 0;           // an erase or download runs: the poll does not probe
    int32_t waitSeconds = 0;    // counted by the wait timers
    int32_t waitLimit = 60;
    int32_t loopCount = 0;      // loop-test cycles
    std::string imagePath;      // full path of the image to download
    std::string resultLog;      // the run log, written to the result file
    bool resultPass = false;    // the result file this run wrote last says Pass
    UpdateRecord updateRecord{};

    std::unique_ptr<image::LoadedImage> loadedImage = std::make_unique<image::LoadedImage>();  // large: on the heap
    image::ImageInfo imageInfo;

    // What the controller held as last read, for the maintenance steps.
    maintenance::HardwareParameterBlock hardwareBlock;
    maintenance::ParameterFile parameterFile;
};

// The exit code of a run that ends without a quit request (the window closed): 1 when
// the result file it wrote last says Pass, else 0.
inline int ClosingExitCode(const UpdateRun& run) { return run.resultPass ? 1 : 0; }

}  // namespace engine
