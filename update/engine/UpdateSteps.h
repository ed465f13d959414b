#pragma once
// The update procedure as plain functions over a CStepContext, grouped by the file that
// defines them. The page's message handlers and buttons call RunNextStep, RetryOrFail,
// ChooseImage, VerifyFirmware and EraseOnRequest, its initialisation and poll
// ResetUpdateState and WriteNotYetUpdated; the rest are the pieces they are made of.
// Results follow the page's rule: 1 on success, 0 on failure (already told and logged).
#include <cstdint>
#include <string_view>

#include "platform/Prompter.h"
#include "update/engine/StepContext.h"
#include "update/image/ImageInfo.h"

namespace engine {

// ---- The procedure (UpdateProcedure.cpp, ResetStep.cpp, FinalStep.cpp) ----
// One step per WM_UPDATE_STEP, chosen by the step flags; nothing without a controller.
// Each step ends by posting the next step, by starting a wait for the controller, by
// reporting a failure or by ending the tool.
void RunNextStep(const CStepContext& step);
// Clears the four step flags and brings the Load Image and Go! buttons up to date.
void ResetUpdateState(const CStepContext& step);
// True when the run ends here with the target already in place. A controller still
// waiting for its reset step (resetPending) is not finished: the flags are set as after
// its download, so the reset step and the final step follow.
bool FinishIfAlreadyDownloaded(const CStepContext& step);
void RunLoadStep(const CStepContext& step);
void RunEraseStep(const CStepContext& step);
void RunDownloadStep(const CStepContext& step);
void RunResetStep(const CStepContext& step);
void RunFinalStep(const CStepContext& step);
void SetReportMode(const CStepContext& step);

// ---- After a failed step (RetryAndResult.cpp) ----
// The body of WM_UPDATE_FAILED: another attempt once the controller is back, or the
// final failure with its result file, record and exit code.
void RetryOrFail(const CStepContext& step);
void WriteResultFile(const CStepContext& step);
// The same file with a Fail summary, whatever the controller reports.
void WriteFailResult(const CStepContext& step);
// A Fail that says the run has not updated anything yet: the automatic start puts it
// in place of an earlier run's file before it waits for a controller.
void WriteNotYetUpdated(const CStepContext& step);

// ---- Runs nobody watches (Unattended.cpp) ----
// The procedure stops here without a result. With a person at the screen the page
// stays open and a later step continues from the same flags. Off screen nobody can
// go on or close the window, so the run ends: `reason` and the FAIL line go into the
// result file, whose summary says Fail, and the exit code is 0.
void StopProcedure(const CStepContext& step, std::string_view reason);
// The run is over and the page would stay open until a person closes it: off screen
// the tool ends at once, with the code closing the window gives.
void EndIfNobodyCloses(const CStepContext& step);

// ---- Image selection (ImageSelection.cpp) ----
// The Load Image button: the target entries forget their images, then LoadImage.
void ChooseImage(const CStepContext& step);
int LoadImage(const CStepContext& step);
bool AcceptImageForController(const CStepContext& step, const image::ImageInfo& info);

// ---- Erase, download and verify (EraseThroughLoader.cpp, BlockDownload.cpp,
// DirectoryDownload.cpp, DeviceRedetection.cpp) ----
int EraseThroughLoader(const CStepContext& step);
// Erase bar position with its percentage text.
void SetEraseProgress(const CStepContext& step, int position, int percent);
// Loader ready and flash erased, the erase bar moving to its end; 0 after a failure,
// told with `icon` and logged with the erase line of the layout.
int PrepareLoaderFlash(const CStepContext& step, platform::BoxIcon icon, std::string_view eraseFailLine);
int DownloadBlockImage(const CStepContext& step);
// Moves the download bar to done of count; the percent text is written and the texts
// shown again only when the percent differs from shownPercent (start with -1).
void ShowDownloadProgress(const CStepContext& step, int done, int count, int& shownPercent);
int DownloadDirectoryImage(const CStepContext& step);
// Forgets the controller and has the device console remove and re-detect it; false
// when there is no device console beside the program.
bool RedetectDevice(const CStepContext& step);

// ---- The maintenance buttons (MaintenanceButtons.cpp) ----
// "Read/ Verify FW": 1 when the controller's firmware verifies, else -1 (told either way).
int32_t VerifyFirmware(const CStepContext& step);
// "Erase", after two questions.
void EraseOnRequest(const CStepContext& step);

// ---- The update record (RecordOperations.cpp) ----
// A fresh record from the open controller.
void RenewUpdateRecord(const CStepContext& step);
// Sends the record with `status` when the controller's family keeps one.
void SendUpdateRecord(const CStepContext& step, uint8_t status);

}  // namespace engine
