// Downloading a block image through the boot loader: loader ready, flash erase, every
// section record by record, the controller's checksum check and a reset.
#include <cstdio>

#include "device/CtlBridge.h"
#include "platform/Clock.h"
#include "platform/WaitCursor.h"
#include "update/engine/RecordSend.h"
#include "update/engine/StepText.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

int CUpdatePage::PrepareLoaderFlash(platform::BoxIcon icon, std::string_view eraseFailLine) {
    SetEraseProgress(4, 50);
    ShowTexts();
    if (!deviceHandle) return engine::StepError(*this, "Device Error!", "Message", "Device Error!", icon);
    if (!device::DevIAPQueryReady(deviceHandle))
        return engine::StepError(*this, "Query Loader Ready Fail!\r\nPlease try again.", "Error!",
                                 "Query Loader Ready Fail!", icon);
    SetEraseProgress(5, 75);
    ShowTexts();
    if (!device::DevIAPEraseFirmware(deviceHandle))
        return engine::StepError(*this, "Erase Firmware Fail!\r\nPlease try again.", "Error!", eraseFailLine, icon);
    SetEraseProgress(6, 100);
    ShowTexts();
    return 1;
}

int CUpdatePage::DownloadBlockImage() {
    platform::CWaitCursor waitCursor;
    SetProgressPos(kDownloadProgress, 0);
    SetProgressStep(kDownloadProgress, 1);
    texts.downloadPercent = engine::PercentText(0);
    EnableControl(kLoadImageButton, false);
    const platform::BoxIcon icon = platform::BoxIcon::Warning;
    if (!PrepareLoaderFlash(icon, "Flash Erase Firmware Fail!")) return 0;

    // A section that fails stops itself only: the controller's checksum check decides.
    const image::BlockImageArea& block = loadedImage->block;
    DownloadSection(block.MainRecords());
    for (int section = 1; section <= 4; ++section) DownloadSection(block.Section(section));

    if (!device::DevIAPCheckCRC(deviceHandle, block.header.CheckLength(), block.header.FirmwareChecksum()))
        return engine::StepError(*this, "Check binary CRC Fail!\r\nPlease try again.", "Error!",
                                 "Check binary CRC Fail!", icon);
    if (!device::DevMCUReset(deviceHandle))
        return engine::StepError(*this, "MCU Reset Fail!\r\nPlease try again.", "Error!", "MCU Reset Fail!", icon);

    if (settings.disableWaitPnP && !RedetectDevice()) return 1;
    if (closeAfterReset && deviceHandle) {
        device::CloseHIDDevice(deviceHandle);
        deviceHandle = 0;
    }
    EnableControl(kLoadImageButton, !settings.preLoadImage);
    return 1;
}

void CUpdatePage::DownloadSection(std::span<const image::FirmwareRecord> records) {
    const int count = static_cast<int>(records.size());
    // An empty section sends nothing and leaves the bar at the end of the last one, in
    // step with the percentage text.
    if (count == 0) return;
    SetProgressRange(kDownloadProgress, 0, count);
    SetProgressPos(kDownloadProgress, 0);
    SetProgressStep(kDownloadProgress, 1);
    int shownPercent = -1;
    for (int i = 0; i < count; ++i) {
        const image::FirmwareRecord& record = records[i];
        RepaintNow();
        if (settings.disableWaitPnP) platform::Clock().SleepMs(1);
        const engine::RecordSend sent = engine::SendRecord(deviceHandle, record);
        if (sent.result == engine::RecordSend::BadCheckByte) {
            if (!settings.autoRetry) platform::MessageBox(this, "Verify Block Fail!", "Error!", platform::BoxIcon::Warning);
            resultLog += "[TervexUpdate] Verify Block Fail!\r\n";
            return;
        }
        if (sent.result == engine::RecordSend::Refused) {
            char text[80];
            std::snprintf(text, sizeof text, "Downalod Fail: Page: %d, Block: %d, CRC: %02X", record.page,
                          record.block, sent.checkByte);
            resultLog += engine::ToolLine(text);
            if (!settings.autoRetry) platform::MessageBox(this, text, "Error!", platform::BoxIcon::Warning);
            resultLog += std::string(text) + "\r\n";
            return;
        }
        ShowDownloadProgress(i + 1, count, shownPercent);
    }
}

void CUpdatePage::ShowDownloadProgress(int done, int count, int& shownPercent) {
    SetProgressPos(kDownloadProgress, done);
    const int percent = done * 100 / count;
    if (percent == shownPercent) return;
    shownPercent = percent;
    texts.downloadPercent = engine::PercentText(percent);
    ShowTexts();
}
