// Downloading a directory image (family 3400). Unlike the block download, the first
// failure of any kind ends the step, a bad record is reported even with AutoRetry on,
// and the boxes carry no icon.
#include <algorithm>
#include <cstdio>

#include "device/CtlBridge.h"
#include "platform/Prompter.h"
#include "update/engine/RecordSend.h"
#include "update/engine/StepText.h"
#include "update/engine/UpdateSteps.h"

namespace engine {

namespace {

using Bar = IStepPage::Bar;
constexpr platform::BoxIcon kNoIcon = platform::BoxIcon::None;

// Sends the records of one part of the image; false after the first failure, told.
bool SendDirectoryRecords(const CStepContext& step, std::span<const image::FirmwareRecord> records, int section,
                          bool showProgress) {
    // A negative section marks the main records and picks the plain messages; 0 and up name an
    // extend section.
    const int count = static_cast<int>(records.size());
    int shownPercent = -1;
    for (int i = 0; i < count; ++i) {
        const image::FirmwareRecord& record = records[i];
        // Progress is shown per record only for the main part; sections move the bar once each
        // from the outer loop.
        if (showProgress) step.page.RepaintPage();
        const RecordSend sent = SendRecord(step.deviceHandle, record);
        if (sent.result == RecordSend::BadCheckByte) {
            platform::MessageBox(step.page.BoxOwner(),
                                 section < 0 ? "Verify Block Fail!" : "Verify Extend Block Fail!", "Error!", kNoIcon);
            return false;
        }
        if (sent.result == RecordSend::Refused) {
            char text[96];
            if (section < 0)
                std::snprintf(text, sizeof text, "Downalod Fail: Page: %d, Block: %d, CRC: %02X", record.page,
                              record.block, sent.checkByte);
            else
                std::snprintf(text, sizeof text, "Downalod Extend Fail: Block: %d, Page: %d, Blk: %d, CRC: %02X",
                              section, record.page, record.block, sent.checkByte);
            step.run.resultLog += ToolLine(text);
            // Unlike a bad check byte, a refused record is boxed only with autoRetry off.
            if (!step.settings.autoRetry) platform::MessageBox(step.page.BoxOwner(), text, "Error!", kNoIcon);
            step.run.resultLog += std::string(text) + "\r\n";
            return false;
        }
        if (showProgress) ShowDownloadProgress(step, i + 1, count, shownPercent);
    }
    return true;
}

}  // namespace

// Erases through the loader, sends the main records, then the valid sections, and has the
// controller check the checksum and reset; any failure returns 0 at once.
int DownloadDirectoryImage(const CStepContext& step) {
    if (!PrepareLoaderFlash(step, kNoIcon, "Erase Firmware Fail!")) return 0;

    const image::DirectoryImageArea& directory = step.run.loadedImage->directory;
    const std::span<const image::FirmwareRecord> mainRecords = directory.MainRecords();
    const int mainCount = static_cast<int>(mainRecords.size());
    // The range ends at count - 1, clamped to 0 for an empty main part.
    step.page.SetBarRange(Bar::Download, 0, std::max(mainCount - 1, 0));
    if (!SendDirectoryRecords(step, mainRecords, -1, true)) return 0;

    // Example with 4 sections: positions 0 to 3 and texts 25, 50, 75 and 100 percent. These are
    // set before the valid test, so a skipped section still advances the bar.
    if (directory.SendsSections()) {
        const int sections = directory.SectionTotal();
        step.page.SetBarRange(Bar::Download, 0, sections - 1);
        for (int j = 0; j < sections; ++j) {
            step.page.SetBarPos(Bar::Download, j);
            step.texts.downloadPercent = PercentText((j + 1) * 100 / sections);
            // A section whose sum did not match is left out without a word.
            if (!directory.sections[j].valid) continue;
            step.page.RepaintPage();
            // The section index, counted from 0, goes into the messages as the extend block
            // number.
            if (!SendDirectoryRecords(step, directory.SectionRecords(j), j, false)) return 0;
            step.page.ShowTexts();
        }
    }

    // Only the main records count towards the checked length: records times kRecordDataLength,
    // narrowed to 16 bits.
    const uint16_t checkLength = static_cast<uint16_t>(mainCount * image::kRecordDataLength);
    if (!device::DevIAPCheckCRC(step.deviceHandle, checkLength, directory.header.FirmwareChecksum()))
        return StepError(step, "Check binary CRC Fail!\r\nPlease try again.", "Error!", "Check binary CRC Fail!",
                         kNoIcon);
    if (!device::DevMCUReset(step.deviceHandle))
        return StepError(step, "MCU Reset Fail!\r\nPlease try again.", "Error!", "MCU Reset Fail!", kNoIcon);
    // Either flag closes the handle here; unlike the block download, no re-detection is run.
    if ((step.closeAfterReset || step.settings.disableWaitPnP) && step.deviceHandle) {
        device::CloseHIDDevice(step.deviceHandle);
        step.deviceHandle = 0;
    }
    // Load Image is re-enabled only when images are not preloaded.
    step.page.EnableButton(IStepPage::Button::LoadImage, !step.settings.preLoadImage);
    return 1;
}

}  // namespace engine
