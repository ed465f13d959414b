// Downloading a block image through the boot loader: loader ready, flash erase, every
// section record by record, the controller's checksum check and a reset.
#include <cstdio>

#include "device/CtlBridge.h"
#include "platform/Clock.h"
#include "platform/WaitCursor.h"
#include "update/engine/RecordSend.h"
#include "update/engine/StepText.h"
#include "update/engine/UpdateSteps.h"

namespace engine {

namespace {

using Bar = IStepPage::Bar;

// Sends one section's records in order, moving the bar from 0 to the record count. The first bad
// or refused record is logged and ends the section. The caller is not told and goes on with the
// next section.
void DownloadSection(const CStepContext& step, std::span<const image::FirmwareRecord> records) {
    const int count = static_cast<int>(records.size());
    // An empty section sends nothing and leaves the bar at the end of the last one, in
    // step with the percentage text.
    if (count == 0) return;
    step.page.SetBarRange(Bar::Download, 0, count);
    step.page.SetBarPos(Bar::Download, 0);
    step.page.SetBarStep(Bar::Download, 1);
    // -1 matches no percentage, so the first record always updates the text.
    int shownPercent = -1;
    for (int i = 0; i < count; ++i) {
        const image::FirmwareRecord& record = records[i];
        step.page.RepaintPage();
        // With disableWaitPnP set, each record is preceded by a 1 ms pause.
        if (step.settings.disableWaitPnP) platform::Clock().SleepMs(1);
        const RecordSend sent = SendRecord(step.deviceHandle, record);
        if (sent.result == RecordSend::BadCheckByte) {
            if (!step.settings.autoRetry)
                platform::MessageBox(step.page.BoxOwner(), "Verify Block Fail!", "Error!", platform::BoxIcon::Warning);
            step.run.resultLog += "[TervexUpdate] Verify Block Fail!\r\n";
            return;
        }
        if (sent.result == RecordSend::Refused) {
            char text[80];
            // %02X prints the controller's check byte as two upper-case hex digits, e.g. 0A; a
            // longer text is cut to fit 80 bytes.
            std::snprintf(text, sizeof text, "Downalod Fail: Page: %d, Block: %d, CRC: %02X", record.page,
                          record.block, sent.checkByte);
            step.run.resultLog += ToolLine(text);
            if (!step.settings.autoRetry)
                platform::MessageBox(step.page.BoxOwner(), text, "Error!", platform::BoxIcon::Warning);
            step.run.resultLog += std::string(text) + "\r\n";
            return;
        }
        ShowDownloadProgress(step, i + 1, count, shownPercent);
    }
}

}  // namespace

// Continues the erase bar that EraseThroughLoader set to 0..6. Positions 4, 5 and 6 show 50, 75
// and 100 percent as the loader answers ready and the flash is erased. Returns 1 on success,
// otherwise what StepError returns; callers treat zero as failure.
int PrepareLoaderFlash(const CStepContext& step, platform::BoxIcon icon, std::string_view eraseFailLine) {
    SetEraseProgress(step, 4, 50);
    step.page.ShowTexts();
    if (!step.deviceHandle) return StepError(step, "Device Error!", "Message", "Device Error!", icon);
    if (!device::DevIAPQueryReady(step.deviceHandle))
        return StepError(step, "Query Loader Ready Fail!\r\nPlease try again.", "Error!", "Query Loader Ready Fail!",
                         icon);
    SetEraseProgress(step, 5, 75);
    step.page.ShowTexts();
    if (!device::DevIAPEraseFirmware(step.deviceHandle))
        return StepError(step, "Erase Firmware Fail!\r\nPlease try again.", "Error!", eraseFailLine, icon);
    SetEraseProgress(step, 6, 100);
    step.page.ShowTexts();
    return 1;
}

int DownloadBlockImage(const CStepContext& step) {
    platform::CWaitCursor waitCursor;
    step.page.SetBarPos(Bar::Download, 0);
    step.page.SetBarStep(Bar::Download, 1);
    step.texts.downloadPercent = PercentText(0);
    step.page.EnableButton(IStepPage::Button::LoadImage, false);
    const platform::BoxIcon icon = platform::BoxIcon::Warning;
    if (!PrepareLoaderFlash(step, icon, "Flash Erase Firmware Fail!")) return 0;

    // A section that fails stops itself only: the controller's checksum check decides.
    const image::BlockImageArea& block = step.run.loadedImage->block;
    // The main records go first, then sections 1 to 4, each resetting the bar to its own length.
    DownloadSection(step, block.MainRecords());
    for (int section = 1; section <= 4; ++section) DownloadSection(step, block.Section(section));

    if (!device::DevIAPCheckCRC(step.deviceHandle, block.header.CheckLength(), block.header.FirmwareChecksum()))
        return StepError(step, "Check binary CRC Fail!\r\nPlease try again.", "Error!", "Check binary CRC Fail!",
                         icon);
    if (!device::DevMCUReset(step.deviceHandle))
        return StepError(step, "MCU Reset Fail!\r\nPlease try again.", "Error!", "MCU Reset Fail!", icon);

    // With disableWaitPnP the device is re-detected, which closes the handle. When the console is
    // missing, the step still returns 1 but leaves Load Image disabled.
    if (step.settings.disableWaitPnP && !RedetectDevice(step)) return 1;
    if (step.closeAfterReset && step.deviceHandle) {
        device::CloseHIDDevice(step.deviceHandle);
        step.deviceHandle = 0;
    }
    // Load Image is offered again only when images are not preloaded.
    step.page.EnableButton(IStepPage::Button::LoadImage, !step.settings.preLoadImage);
    return 1;
}

void ShowDownloadProgress(const CStepContext& step, int done, int count, int& shownPercent) {
    step.page.SetBarPos(Bar::Download, done);
    // Example: with 300 records, done 1 and 2 give 0 percent, and only done 3 changes the text to
    // 1 percent.
    const int percent = done * 100 / count;
    if (percent == shownPercent) return;
    shownPercent = percent;
    step.texts.downloadPercent = PercentText(percent);
    step.page.ShowTexts();
}

}  // namespace engine
