#pragma once
// Every setting of the update tool's settings file with its base value. The update
// page owns one UpdateSettings; at initialisation it applies the base values, then
// the tool's presets, then LoadSettings.
#include <array>
#include <cstdint>
#include <string>

class CIniFile;

// Section of the settings file that the tool writes and that start-up reads.
inline constexpr const char* kSettingsSection = "FW_UPDATE_PARAM";
// The settings file's name beside the program.
inline constexpr const char* kSettingsFileName = "TervexUpdate.ini";

// One target entry (keys Model1, Version1, ... TargetFirmware1 for the first).
struct TargetEntry {
    // What the connected controller must show for the entry to be chosen.
    std::string model;
    std::string version;
    std::string crc;
    // What the update must produce, and the image file it downloads.
    std::string targetModel = "ZOVA3100";
    std::string targetVersion = "1.000";
    std::string targetCRC = "0xFFFF";
    std::string targetFirmware;
};

// Flags are on when not 0. The member initialisers are the base values.
struct UpdateSettings {
    std::string caseName;
    int32_t checkReg = 0;
    std::string reg;
    int32_t alwaysOnTop = 0;
    int32_t supportPnP = 1;
    int32_t autoRun = 0;
    int32_t loopTest = 0;
    int32_t checkModel = 0;
    int32_t checkVersion = 0;
    int32_t checkCRC = 0;
    int32_t autoRetry = 0;
    int32_t retryCnt = 5;
    int32_t autoExit = 0;
    int32_t lunchOPDraw = 0;
    std::array<TargetEntry, 3> targets;
    int32_t resetAutoCalibration = 1;
    int32_t lockImagePath = 0;
    int32_t preLoadImage = 0;
    std::string preLoadImageName;
    int32_t wt1UpgradeFromModel = 0;
    std::string securityLockKey;
    int32_t runDACAfterUpdateDone = 1;
    int32_t fwInfoConfirm = 0;
    int32_t disableWaitPnP = 0;
    int32_t run8840HWCal = 1;
    int32_t calibrateMode = 0;
    int32_t calIndex = 9200;
    int32_t calTolerance1 = 200;
    int32_t calTolerance2 = 40;
};

// The chosen entry of `targetIndex`, the first while none is chosen (-1).
inline TargetEntry& ChosenTarget(UpdateSettings& settings, int32_t targetIndex) {
    return settings.targets[targetIndex < 0 ? 0 : targetIndex];
}

// Puts every setting to its base value.
void ApplyBaseValues(UpdateSettings& settings);
// The tool as delivered: unattended (AutoRun, AutoExit, AutoRetry with one retry),
// model check on, and the R3503-66 target with its firmware image.
void ApplyPresets(UpdateSettings& settings);
// Reads every key from every section of `ini`, in file order, so the last section
// that sets a key wins; CalibrateMode, CalTolerance1 and CalTolerance2 fall back to
// 0, 200 and 40 for each section without them. Returns false, changing nothing,
// when the file has no section.
bool LoadSettings(CIniFile& ini, UpdateSettings& settings);
