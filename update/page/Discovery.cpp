// Finding the controller among the HID devices, opening it and reading what it is.
#include <cstdio>
#include <cstring>

#include "device/CtlBridge.h"
#include "device/Reports.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Prompter.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

namespace {

// One vendor and product pair for EnumerateHidDevicesByID.
struct IdPair {
    uint32_t vendorId;
    uint32_t productId;
};
// Tried in this order when the extended enumeration finds no controller collection.
constexpr IdPair kKnownIds[] = {
    {0x3A7D, 0x0E01}, {0x3A7D, 0x0E02}, {0x3A7D, 0x0F01}, {0x04E7, 0x006E}, {0x04E7, 0x006F},
};

// Mode report byte 4 → ControllerKind; other values leave the kind as it is.
constexpr image::ControllerKind kKindByMode[] = {-1, 2, 4, 1, 5, 3, 6, 3, 6};

// Boot-loader models that carry companion chips, and the kinds they stand for.
struct ChipLoader {
    // Matched as a substring of the upper-cased model name. The first entry of kChipLoaders that
    // matches wins.
    const char* modelPart;
    image::ControllerKind kind;
};
constexpr ChipLoader kChipLoaders[] = {
    {"P3500-8840", 14}, {"P3510-8840", 14}, {"P3520-8840", 16}, {"P6200-8840", 15}, {"P6210-8840", 15},
};

// The boot loaders as enumeration reports them, with the type name each shows.
const char* LoaderTypeName(image::ControllerKind kind) {
    // A non-null name is what makes DiscoverController treat a kind as a boot loader. Kinds 1 and
    // 2 share one name.
    switch (kind) {
        case 1:
        case 2: return "PID3100";
        case 9: return "PID31FC";
        case 3: return "PID3500";
        case 7: return "PID6200";
        default: return nullptr;
    }
}

// Any code other than 1, 2 or 3, including 0, shows as "Combo".
std::string InterfaceName(uint8_t code) {
    switch (code) {
        case 1: return "USB";
        case 2: return "UART";
        case 3: return "I2C";
        default: return "Combo";
    }
}

// The high byte is shifted over the low one, so 0x12 and 0x34 give "0x1234". The largest value,
// 0xFFFF, needs 6 characters plus the terminator, which fits in 8.
std::string HexWord(uint8_t high, uint8_t low) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", (high << 8) | low);
    return text;
}

// One name query into a zeroed buffer; the name comes back upper-cased.
bool QueryName(int (*query)(device::DeviceHandle, char*), device::DeviceHandle handle, std::string& name) {
    // The buffer is zeroed so that bytes the query leaves unwritten read as terminators.
    // NameFromBuffer never reads past its size.
    char buffer[device::kNameBufferSize] = {};
    if (!query(handle, buffer)) return false;
    name = engine::ToUpper(engine::NameFromBuffer(buffer, sizeof buffer));
    return true;
}

}  // namespace

// Only collections whose upper-cased path contains &COL03 or &COL02 are taken. A path that does
// not fit with its terminator is skipped rather than cut short. That is why the test uses >= and
// the copy takes length + 1 bytes.
bool CUpdatePage::StoreCollection(const char* devicePath) {
    platform::DebugOutput("[TervexUpdate] Find HID Device\n");
    platform::DebugOutput(devicePath);
    const std::string upper = engine::ToUpper(devicePath);
    if (!engine::Contains(upper, "&COL03") && !engine::Contains(upper, "&COL02")) return false;
    const size_t length = std::strlen(devicePath);
    if (length >= sizeof deviceRecord.devicePath) {
        platform::DebugOutput("[TervexUpdate] Device path too long, skipped.\r\n");
        return false;
    }
    std::memcpy(deviceRecord.devicePath, devicePath, length + 1);
    return true;
}

// The record's values are written only after the path was stored, so a rejected collection leaves
// the record as it was.
int CUpdatePage::AcceptCollection(void* context, const char* devicePath, void*, uint32_t value1, uint32_t value2) {
    CUpdatePage& page = *static_cast<CUpdatePage*>(context);
    if (!devicePath || !page.StoreCollection(devicePath)) return 0;
    page.deviceRecord.value1 = value1;
    page.deviceRecord.value2 = value2;
    return 1;
}

int CUpdatePage::AcceptCollectionEx(void* context, const char* devicePath, void*, uint32_t value1, uint32_t value2,
                                    uint16_t value3, uint16_t value4) {
    CUpdatePage& page = *static_cast<CUpdatePage*>(context);
    if (!devicePath || !page.StoreCollection(devicePath)) return 0;
    page.deviceRecord.value1 = value1;
    page.deviceRecord.value2 = value2;
    page.deviceRecord.value3 = value3;
    page.deviceRecord.value4 = value4;
    return 1;
}

// This runs on the library's thread; the only write is the atomic store into controllerKind.
void CUpdatePage::OnModeReport(void* context, void*, const uint8_t* report) {
    if (!context || !report) return;
    if (report[device::kReportCodeByte] != device::kModeReportCode ||
        report[device::kReportSubCodeByte] != device::kModeReportSubCode)
        return;
    const uint8_t mode = report[device::kModeReportModeByte];
    // The bounds check drops modes the table does not cover. For example, mode 3 sets kind 1,
    // while mode 9 or above changes nothing.
    if (mode >= std::size(kKindByMode)) return;
    static_cast<CUpdatePage*>(context)->controllerKind = kKindByMode[mode];
}

// The return value is 0, so query helpers can hand their failure straight back as their own
// result.
int CUpdatePage::NameQueryFailed(const char* debugLine) {
    platform::DebugOutput(debugLine);
    ForgetDevice();
    return 0;
}

// Returns 1 once a controller is open, queried and shown. Returns 0 when none is found or a query
// fails; after a failed query the texts are reset and the handle is closed.
int CUpdatePage::DiscoverController() {
    ResetControllerTexts();
    if (deviceHandle) {
        device::CloseHIDDevice(deviceHandle);
        deviceHandle = 0;
    }
    // An empty path is the "not found yet" marker that the enumeration loop and the check after it
    // rely on.
    deviceRecord.devicePath[0] = '\0';

    // The extended enumeration goes first. The known pairs are tried in table order, and only
    // while no collection has been stored.
    device::EnumerateHidDevicesEx(this, &AcceptCollectionEx);
    for (const IdPair& ids : kKnownIds) {
        if (deviceRecord.devicePath[0]) break;
        device::EnumerateHidDevicesByID(ids.vendorId, ids.productId, this, &AcceptCollection);
    }
    if (!deviceRecord.devicePath[0]) {
        deviceHandle = 0;
        return 0;
    }
    platform::DebugOutput("[TervexUpdate] EnumerateHidDevices...OK\r\n");
    platform::DebugOutput(deviceRecord.devicePath);
    platform::DebugOutput("\r\n");

    deviceHandle = device::OpenHIDDevice(deviceRecord);
    device::DevUnregisterCallback(deviceHandle, reportCookie);
    reportCookie = device::DevRegisterReportCallback(deviceHandle, device::kModeReportCode,
                                                     device::kModeReportSubCode, this, &OnModeReport);
    // The flag is cleared on every discovery, so only a controller found as kind 9 this time has
    // its handle closed after a reset.
    closeAfterReset = 0;

    controllerKind = device::GetDevKind(deviceHandle, deviceRecord);
    // For the 31FC loader kind, the control byte is written as 0 and then 1, and the thread sleeps
    // one second before any query runs.
    if (controllerKind == image::k31FCLoaderKind) {
        closeAfterReset = 1;
        device::DevWriteControlByte(deviceHandle, 0);
        device::DevWriteControlByte(deviceHandle, 1);
        platform::Clock().SleepMs(1000);
    }
    if (!deviceHandle) {
        platform::DebugOutput("[TervexUpdate] Flashtool : OpenHIDDevice...FAIL\r\n");
        return 0;
    }

    uint8_t loaderMajor = 0, loaderMinor = 0;
    if (!device::DevIAPQueryVersion(deviceHandle, &loaderMajor, &loaderMinor)) {
        platform::DebugOutput("[TervexUpdate] DevIAPQueryVersion Fail!\r\n");
        // The message box appears only without autoRetry, but the failure goes to the run log
        // either way.
        if (!settings.autoRetry)
            platform::MessageBox(this, "Query Loader Version Fail!\r\nPlease try again.", "Error!",
                                 platform::BoxIcon::Warning);
        run.resultLog += "[TervexUpdate] Query Loader Version Fail!\r\n";
        ForgetDevice();
        return 0;
    }
    platform::DebugOutput("[TervexUpdate] DevIAPQueryVersion Success!\r\n");
    // The version numbers are padded with spaces like the other shown texts, so version 1.4 shows
    // as " 1 " and " 4 ".
    texts.loaderMajor = " " + std::to_string(loaderMajor) + " ";
    texts.loaderMinor = " " + std::to_string(loaderMinor) + " ";

    if (!device::DevIAPQuerySupport(deviceHandle)) {
        platform::DebugOutput("[TervexUpdate] DevIAPQuerySupport Fail!\r\n");
        ForgetDevice();
        run.resultLog += "[TervexUpdate] Query Loader status Fail!\r\nPlease try again.\r\n";
        return 0;
    }
    platform::DebugOutput("[TervexUpdate] DevIAPQuerySupport Success!\r\n");
    texts.fwUpdate = " Enable ";

    // controllerKind is read once here, since OnModeReport may change it at any time. Kinds that
    // are neither application, loader nor unknown keep the " Unknown " texts.
    const image::ControllerKind kind = controllerKind;
    if (image::IsApplicationKind(kind)) {
        if (!QueryApplicationTexts(kind)) return 0;
    } else if (LoaderTypeName(kind)) {
        if (!QueryLoaderTexts(kind, loaderMajor, loaderMinor)) return 0;
    } else if (kind == image::kUnknownKind) {
        // An unknown controller may still tell its model; it then counts as a 3400 loader.
        char model[device::kNameBufferSize] = {};
        // The version text comes from a query whose result is not checked, so a failed query
        // leaves it at " Unknown ".
        if (device::GetDevModelNameEx(deviceHandle, model, 1)) {
            controllerKind = 1;
            texts.modelName = engine::ToUpper(engine::NameFromBuffer(model, sizeof model));
            QueryName(device::GetDevVersionName, deviceHandle, texts.versionName);
        }
    }

    // Without PnP support no notice is registered, and OnDevicePoll finds a removal by a failed
    // support query instead.
    if (settings.supportPnP) RegisterHandleNotification();
    ShowTexts();
    return 1;
}

int CUpdatePage::QueryApplicationTexts(image::ControllerKind kind) {
    // For families with companion chips, access mode 0x8000 is opened for the queries and set back
    // to 0 at the end.
    if (image::NeedsAccessMode(kind)) device::DevSetAccessMode(deviceHandle, 0x8000);
    if (!QueryName(device::GetDevModelName, deviceHandle, texts.modelName))
        return NameQueryFailed("[TervexUpdate] GetDevModelName Fail!\r\n");
    if (!QueryName(device::GetDevTypeName, deviceHandle, texts.typeName))
        return NameQueryFailed("[TervexUpdate] GetDevTypeName Fail!\r\n");
    if (!QueryName(device::GetDevVersionName, deviceHandle, texts.versionName))
        return NameQueryFailed("[TervexUpdate] GetDevVersionName Fail!\r\n");

    interfaceInfo.fill(0);
    device::GetDevInterfaceInfo(deviceHandle, interfaceInfo.data());
    // Byte 10 of the interface info selects the interface name, and byte 1 is shown as the touch
    // support number.
    texts.interfaceName = InterfaceName(interfaceInfo[10]);
    texts.supportTouch = std::to_string(interfaceInfo[1]);

    uint8_t status[device::kFirmwareStatusSize] = {};
    device::DevQueryFirmwareStatus(deviceHandle, status, sizeof status);
    // A mode report may have changed the kind meanwhile; the CRC follows the kind now.
    const image::ControllerKind now = controllerKind;
    // Kind 5 keeps its CRC in status bytes 6 and 7, other application kinds in bytes 12 and 13.
    // Any other kind shows "N/A".
    if (now == 5)
        texts.crc = HexWord(status[6], status[7]);
    else if (image::IsApplicationKind(now))
        texts.crc = HexWord(status[12], status[13]);
    else
        texts.crc = "N/A";

    if (image::NeedsAccessMode(kind)) device::DevSetAccessMode(deviceHandle, 0);
    return 1;
}

int CUpdatePage::QueryLoaderTexts(image::ControllerKind kind, int loaderMajor, int loaderMinor) {
    // Newer 3500 and 6200 loaders tell their model, which reveals companion chips.
    const bool tellsModel = (kind == 3 || kind == 7) && loaderMajor >= 1 && loaderMinor >= 4;
    if (tellsModel) {
        if (!QueryName(device::GetDevModelName, deviceHandle, texts.modelName))
            return NameQueryFailed("[TervexUpdate] GetDevModelName Fail!\r\n");
        // When no chip loader part matches, the kind read by GetDevKind stays.
        for (const ChipLoader& loader : kChipLoaders) {
            if (engine::Contains(texts.modelName, loader.modelPart)) {
                controllerKind = loader.kind;
                break;
            }
        }
    } else {
        // The type name is set only on this path; a loader that tells its model keeps " Unknown "
        // as its type.
        texts.typeName = LoaderTypeName(kind);
    }

    // Finding a loader after the download finished means the controller never left loader mode.
    // The controller is forgotten and discovery reports failure.
    if (run.downloadDone) {
        platform::DebugOutput("[TervexUpdate] Check DownloadDone Fail!\r\n");
        texts.statusLine = "Device still in Loader mode!\r\n";
        ForgetDevice();
        return 0;
    }
    return 1;
}
