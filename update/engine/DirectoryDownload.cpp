// Downloading a directory image (family 3400). Unlike the block download, the first
// failure of any kind ends the step, a bad record is reported even with AutoRetry on,
// and the boxes carry no icon.
#include <algorithm>
#include <cstdio>

#include "device/CtlBridge.h"
#include "platform/Prompter.h"
#include "update/engine/RecordSend.h"
#include "update/engine/StepText.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

namespace {

constexpr platform::BoxIcon kNoIcon = platform::BoxIcon::None;

// Sends the records of one part of the image; false after the first failure, told.
bool SendDirectoryRecords(CUpdatePage& page, std::span<const image::FirmwareRecord> records, int section,
                          bool showProgress) {
    const int count = static_cast<int>(records.size());
    int shownPercent = -1;
    for (int i = 0; i < count; ++i) {
        const image::FirmwareRecord& record = records[i];
        if (showProgress) page.RepaintNow();
        const engine::RecordSend sent = engine::SendRecord(page.deviceHandle, record);
        if (sent.result == engine::RecordSend::BadCheckByte) {
            platform::MessageBox(&page, section < 0 ? "Verify Block Fail!" : "Verify Extend Block Fail!", "Error!",
                                 kNoIcon);
            return false;
        }
        if (sent.result == engine::RecordSend::Refused) {
            char text[96];
            if (section < 0)
                std::snprintf(text, sizeof text, "Downalod Fail: Page: %d, Block: %d, CRC: %02X", record.page,
                              record.block, sent.checkByte);
            else
                std::snprintf(text, sizeof text, "Downalod Extend Fail: Block: %d, Page: %d, Blk: %d, CRC: %02X",
                              section, record.page, record.block, sent.checkByte);
            page.resultLog += engine::ToolLine(text);
            if (!page.settings.autoRetry) platform::MessageBox(&page, text, "Error!", kNoIcon);
            page.resultLog += std::string(text) + "\r\n";
            return false;
        }
        if (showProgress) page.ShowDownloadProgress(i + 1, count, shownPercent);
    }
    return true;
}

}  // namespace

int CUpdatePage::DownloadDirectoryImage() {
    if (!PrepareLoaderFlash(kNoIcon, "Erase Firmware Fail!")) return 0;

    const image::DirectoryImageArea& directory = loadedImage->directory;
    const std::span<const image::FirmwareRecord> mainRecords = directory.MainRecords();
    const int mainCount = static_cast<int>(mainRecords.size());
    SetProgressRange(kDownloadProgress, 0, std::max(mainCount - 1, 0));
    if (!SendDirectoryRecords(*this, mainRecords, -1, true)) return 0;

    if (directory.SendsSections()) {
        const int sections = directory.SectionTotal();
        SetProgressRange(kDownloadProgress, 0, sections - 1);
        for (int j = 0; j < sections; ++j) {
            SetProgressPos(kDownloadProgress, j);
            texts.downloadPercent = engine::PercentText((j + 1) * 100 / sections);
            // A section whose sum did not match is left out without a word.
            if (!directory.sections[j].valid) continue;
            RepaintNow();
            if (!SendDirectoryRecords(*this, directory.SectionRecords(j), j, false)) return 0;
            ShowTexts();
        }
    }

    const uint16_t checkLength = static_cast<uint16_t>(mainCount * image::kRecordDataLength);
    if (!device::DevIAPCheckCRC(deviceHandle, checkLength, directory.header.FirmwareChecksum()))
        return engine::StepError(*this, "Check binary CRC Fail!\r\nPlease try again.", "Error!",
                                 "Check binary CRC Fail!", kNoIcon);
    if (!device::DevMCUReset(deviceHandle))
        return engine::StepError(*this, "MCU Reset Fail!\r\nPlease try again.", "Error!", "MCU Reset Fail!", kNoIcon);
    if ((closeAfterReset || settings.disableWaitPnP) && deviceHandle) {
        device::CloseHIDDevice(deviceHandle);
        deviceHandle = 0;
    }
    EnableControl(kLoadImageButton, !settings.preLoadImage);
    return 1;
}
