/*
 * Loads the tool's settings from an INI file by binding each key name to the UpdateSettings member
 * it fills. BindKeys builds the bindings, either string or 32-bit number pointers into the
 * caller's settings, and LoadSettings walks every section of the file, with ReadSection applying
 * each binding in turn. ApplyBaseValues and ApplyPresets give the values that loading starts from,
 * so any key present in the file overrides a preset.
 */
#include "update/settings/UpdateSettings.h"

#include "platform/system/SettingNumber.h"
#include "update/settings/IniFile.h"

#include <optional>
#include <variant>
#include <vector>

namespace {

// One key of the settings file bound to its member; `sectionDefault` is the value a
// section without the key puts back (only the companion-chip calibration keys).
struct KeyBinding {
    std::string name;
    // The pointers refer to the UpdateSettings passed to BindKeys, so the bindings must not
    // outlive it.
    std::variant<std::string*, int32_t*> member;
    // Only number bindings use it; when empty, a missing key leaves the member as it was.
    std::optional<int32_t> sectionDefault;
};

// Every key in the order of the settings table.
std::vector<KeyBinding> BindKeys(UpdateSettings& s) {
    std::vector<KeyBinding> keys = {
        {"CaseName", &s.caseName, {}},     {"CheckReg", &s.checkReg, {}},       {"Reg", &s.reg, {}},
        {"AlwaysOnTop", &s.alwaysOnTop, {}}, {"SupportPnP", &s.supportPnP, {}}, {"AutoRun", &s.autoRun, {}},
        {"LoopTest", &s.loopTest, {}},     {"CheckModel", &s.checkModel, {}},   {"CheckVersion", &s.checkVersion, {}},
        {"CheckCRC", &s.checkCRC, {}},
    };
    // Per-entry keys come in runs: Model1..3, Version1..3, and so on.
    auto addEntryKeys = [&](const char* name, std::string TargetEntry::*field) {
        // Indices 0 to 2 give names ending 1 to 3; for example "Model" yields Model1, Model2 and
        // Model3, bound to targets[0] to targets[2].model.
        for (int i = 0; i < 3; ++i) keys.push_back({name + std::to_string(i + 1), &(s.targets[i].*field), {}});
    };
    addEntryKeys("Model", &TargetEntry::model);
    addEntryKeys("Version", &TargetEntry::version);
    addEntryKeys("CRC", &TargetEntry::crc);
    keys.push_back({"AutoRetry", &s.autoRetry, {}});
    keys.push_back({"RetryCnt", &s.retryCnt, {}});
    addEntryKeys("TargetFirmware", &TargetEntry::targetFirmware);
    keys.push_back({"AutoExit", &s.autoExit, {}});
    keys.push_back({"LunchOPDraw", &s.lunchOPDraw, {}});
    addEntryKeys("TargetModel", &TargetEntry::targetModel);
    addEntryKeys("TargetVersion", &TargetEntry::targetVersion);
    addEntryKeys("TargetCRC", &TargetEntry::targetCRC);
    std::vector<KeyBinding> rest = {
        {"ResetAutoCalibration", &s.resetAutoCalibration, {}},
        {"LockImagePath", &s.lockImagePath, {}},
        {"PreLoadImage", &s.preLoadImage, {}},
        {"PreLoadImageName", &s.preLoadImageName, {}},
        {"WT1UpgradeFromModel", &s.wt1UpgradeFromModel, {}},
        {"SecurityLockKey", &s.securityLockKey, {}},
        {"RunDACAfterUpdateDone", &s.runDACAfterUpdateDone, {}},
        {"FWInfoConfirm", &s.fwInfoConfirm, {}},
        {"DisableWaitPnP", &s.disableWaitPnP, {}},
        {"Run8840HWCal", &s.run8840HWCal, {}},
        {"CalibrateMode", &s.calibrateMode, 0},
        {"CalIndex", &s.calIndex, {}},
        {"CalTolerance1", &s.calTolerance1, 200},
        {"CalTolerance2", &s.calTolerance2, 40},
    };
    // rest goes on last so its keys follow the TargetCRC run in table order.
    keys.insert(keys.end(), rest.begin(), rest.end());
    return keys;
}

void ReadSection(CIniFile& ini, const std::string& section, const std::vector<KeyBinding>& keys) {
    for (const KeyBinding& key : keys) {
        std::string value = ini.ReadString(section, key.name);
        // A present number is parsed, and a missing one takes sectionDefault when it has one: with
        // two sections where only the first sets CalTolerance1 to 150, the second puts 200 back.
        if (auto* number = std::get_if<int32_t*>(&key.member)) {
            if (!value.empty())
                **number = platform::ParseSettingNumber(value);
            else if (key.sectionDefault)
                **number = *key.sectionDefault;
        } else if (!value.empty()) {
            *std::get<std::string*>(key.member) = value;
        }
    }
}

}  // namespace

// Assigning a value-initialised struct gives every member its member initialiser.
void ApplyBaseValues(UpdateSettings& settings) { settings = UpdateSettings{}; }

void ApplyPresets(UpdateSettings& settings) {
    settings.autoRun = 1;
    settings.autoExit = 1;
    settings.loopTest = 0;
    settings.autoRetry = 1;
    settings.retryCnt = 1;
    settings.checkModel = 1;
    settings.checkVersion = 0;
    TargetEntry& first = settings.targets[0];
    first.model = "R3503-66";
    first.targetModel = "R3503-66";
    first.targetVersion = "03_T1";
    first.targetCRC = "0x85A0";
    first.targetFirmware = "R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p";
}

bool LoadSettings(CIniFile& ini, UpdateSettings& settings) {
    std::vector<std::string>& sections = ini.GetSectionNames();
    // A file with no sections returns before any binding, leaving settings as they were.
    if (sections.empty()) return false;
    const std::vector<KeyBinding> keys = BindKeys(settings);
    // Later sections overwrite earlier ones key by key.
    for (const std::string& section : sections) ReadSection(ini, section, keys);
    // sections refers to the ini object's own list, so this empties that cached list.
    sections.clear();
    return true;
}
