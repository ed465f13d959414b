/*
 * Checks the update settings. ApplyBaseValues and then ApplyPresets set the starting values, and
 * LoadSettings reads the keys of a CIniFile's sections over them. The kKeys table drives most
 * checks. For each key it gives a way to read the member back as text, the value after base and
 * after presets, and a file value together with what it loads as. Further tests cover how values
 * are converted to numbers, how several sections combine, files without a usable section, and the
 * limit on how many section names are seen.
 */
#include "update/settings/IniFile.h"
#include "update/settings/UpdateSettings.h"

#include "tests/platform_system/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Both overloads give text, so a single table column can compare int and string members alike.
std::string Text(int32_t value) { return std::to_string(value); }
std::string Text(const std::string& value) { return value; }

// Every key of the settings file: its member, its base value, its value once the
// presets are applied, and a value a file sets it to with what that reads as.
struct KeyRow {
    const char* key;
    // Reads this key's member from a settings object, as text, through Text.
    std::function<std::string(const UpdateSettings&)> member;
    const char* base;
    const char* preset;
    // fileValue is written to the file; loaded is what the member then holds, for example
    // LoopTest=3.5 loads as 3.
    const char* fileValue;
    const char* loaded;
};

// The lambda returns Text(s.expr), so an expression such as targets[0].model picks one target's
// field; the macro is undefined right after the table.
#define MEMBER(expr) [](const UpdateSettings& s) { return Text(s.expr); }
// Rows whose base and preset differ are the keys ApplyPresets changes: AutoRun, CheckModel,
// AutoRetry and AutoExit go from 0 to 1, RetryCnt goes from 5 to 1, and only the first target's
// model, firmware and version fields and its CRC change.
const KeyRow kKeys[] = {
    {"CaseName", MEMBER(caseName), "", "", "Orbis T2", "Orbis T2"},
    {"CheckReg", MEMBER(checkReg), "0", "0", "1", "1"},
    {"Reg", MEMBER(reg), "", "", "ref.bin", "ref.bin"},
    {"AlwaysOnTop", MEMBER(alwaysOnTop), "0", "0", "1", "1"},
    {"SupportPnP", MEMBER(supportPnP), "1", "1", "0", "0"},
    {"AutoRun", MEMBER(autoRun), "0", "1", "0", "0"},
    {"LoopTest", MEMBER(loopTest), "0", "0", "3.5", "3"},
    {"CheckModel", MEMBER(checkModel), "0", "1", "0", "0"},
    {"CheckVersion", MEMBER(checkVersion), "0", "0", "4", "4"},
    {"CheckCRC", MEMBER(checkCRC), "0", "0", "5", "5"},
    {"Model1", MEMBER(targets[0].model), "", "R3503-66", "ABC", "ABC"},
    {"Model2", MEMBER(targets[1].model), "", "", "abc", "abc"},
    {"Model3", MEMBER(targets[2].model), "", "", "M3", "M3"},
    {"Version1", MEMBER(targets[0].version), "", "", "V1", "V1"},
    {"Version2", MEMBER(targets[1].version), "", "", "V2", "V2"},
    {"Version3", MEMBER(targets[2].version), "", "", "V3", "V3"},
    {"CRC1", MEMBER(targets[0].crc), "", "", "C1", "C1"},
    {"CRC2", MEMBER(targets[1].crc), "", "", "C2", "C2"},
    {"CRC3", MEMBER(targets[2].crc), "", "", "C3", "C3"},
    {"AutoRetry", MEMBER(autoRetry), "0", "1", "0", "0"},
    {"RetryCnt", MEMBER(retryCnt), "5", "1", "-2", "-2"},
    {"TargetFirmware1", MEMBER(targets[0].targetFirmware), "", "R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p",
     "F1.35p", "F1.35p"},
    {"TargetFirmware2", MEMBER(targets[1].targetFirmware), "", "", "F2.62p", "F2.62p"},
    {"TargetFirmware3", MEMBER(targets[2].targetFirmware), "", "", "F3.34p", "F3.34p"},
    {"AutoExit", MEMBER(autoExit), "0", "1", "0", "0"},
    {"LunchOPDraw", MEMBER(lunchOPDraw), "0", "0", "7", "7"},
    {"TargetModel1", MEMBER(targets[0].targetModel), "ZOVA3100", "R3503-66", "TM1", "TM1"},
    {"TargetModel2", MEMBER(targets[1].targetModel), "ZOVA3100", "ZOVA3100", "TM2", "TM2"},
    {"TargetModel3", MEMBER(targets[2].targetModel), "ZOVA3100", "ZOVA3100", "TM3", "TM3"},
    {"TargetVersion1", MEMBER(targets[0].targetVersion), "1.000", "03_T1", "TV1", "TV1"},
    {"TargetVersion2", MEMBER(targets[1].targetVersion), "1.000", "1.000", "TV2", "TV2"},
    {"TargetVersion3", MEMBER(targets[2].targetVersion), "1.000", "1.000", "TV3", "TV3"},
    {"TargetCRC1", MEMBER(targets[0].targetCRC), "0xFFFF", "0x85A0", "0x1111", "0x1111"},
    {"TargetCRC2", MEMBER(targets[1].targetCRC), "0xFFFF", "0xFFFF", "0x2222", "0x2222"},
    {"TargetCRC3", MEMBER(targets[2].targetCRC), "0xFFFF", "0xFFFF", "0x3333", "0x3333"},
    {"ResetAutoCalibration", MEMBER(resetAutoCalibration), "1", "1", "0", "0"},
    {"LockImagePath", MEMBER(lockImagePath), "0", "0", "8", "8"},
    {"PreLoadImage", MEMBER(preLoadImage), "0", "0", "1", "1"},
    {"PreLoadImageName", MEMBER(preLoadImageName), "", "", "/images/a.35p", "/images/a.35p"},
    {"WT1UpgradeFromModel", MEMBER(wt1UpgradeFromModel), "0", "0", "9", "9"},
    {"SecurityLockKey", MEMBER(securityLockKey), "", "", "KEY", "KEY"},
    {"RunDACAfterUpdateDone", MEMBER(runDACAfterUpdateDone), "1", "1", "0", "0"},
    {"FWInfoConfirm", MEMBER(fwInfoConfirm), "0", "0", "10", "10"},
    {"DisableWaitPnP", MEMBER(disableWaitPnP), "0", "0", "11", "11"},
    {"Run8840HWCal", MEMBER(run8840HWCal), "1", "1", "0", "0"},
    {"CalibrateMode", MEMBER(calibrateMode), "0", "0", "12", "12"},
    {"CalIndex", MEMBER(calIndex), "9200", "9200", "9100", "9100"},
    {"CalTolerance1", MEMBER(calTolerance1), "200", "200", "300", "300"},
    {"CalTolerance2", MEMBER(calTolerance2), "40", "40", "50", "50"},
};
#undef MEMBER

class SettingsTest : public ::testing::Test {
protected:
    // The settings as the update page holds them before it reads the file.
    SettingsTest() {
        // Base first, then presets, since the presets overwrite some base values.
        ApplyBaseValues(settings);
        ApplyPresets(settings);
    }
    // Writes the text to the same file name each time, then loads it into the fixture's settings
    // and returns what LoadSettings reports.
    bool Load(const std::string& fileText) {
        CIniFile ini(temp.Write("TervexUpdate.ini", fileText));
        return LoadSettings(ini, settings);
    }
    CTempFolder temp;
    UpdateSettings settings;
};

TEST_F(SettingsTest, BaseValuesAndPresetsGiveTheDocumentedDefaults) {
    UpdateSettings base;
    // Changing two fields first shows that ApplyBaseValues overwrites fields already set, not only
    // fields left untouched.
    base.autoRun = 7;
    base.targets[1].targetModel = "changed";
    ApplyBaseValues(base);
    for (const KeyRow& row : kKeys) {
        EXPECT_EQ(row.member(base), row.base) << row.key;
        EXPECT_EQ(row.member(settings), row.preset) << row.key;
    }
}

TEST_F(SettingsTest, EveryKeyIsReadFromTheFile) {
    std::string text = "[FW_UPDATE_PARAM]\r\n";
    // A single section holding every key at its file value.
    for (const KeyRow& row : kKeys) text += std::string(row.key) + "=" + row.fileValue + "\r\n";
    EXPECT_TRUE(Load(text));
    for (const KeyRow& row : kKeys) EXPECT_EQ(row.member(settings), row.loaded) << row.key;
}

TEST_F(SettingsTest, ValuesAreConvertedAsNumbers) {
    // A value is read as a number from its leading decimal digits. Leading spaces or a tab are
    // skipped, 2.9 gives 2, 0x5 stops at the x and gives 0, text and -0.5 give 0, and 99999999999
    // stops at 2147483647. Empty text, blanks or a pair of quotes leave the preset 1 in place.
    struct Case {
        const char* line;
        int32_t UpdateSettings::*member;
        int32_t expected;
    } cases[] = {
        {"RetryCnt=2.9", &UpdateSettings::retryCnt, 2},
        {"RetryCnt=0x5", &UpdateSettings::retryCnt, 0},
        {"RetryCnt=abc", &UpdateSettings::retryCnt, 0},
        {"RetryCnt=-0.5", &UpdateSettings::retryCnt, 0},
        {"RetryCnt=-3", &UpdateSettings::retryCnt, -3},
        {"AutoExit=   1", &UpdateSettings::autoExit, 1},
        {"AutoExit=\t1", &UpdateSettings::autoExit, 1},
        {"AutoRun=", &UpdateSettings::autoRun, 1},      // empty keeps the preset
        {"AutoRun=  ", &UpdateSettings::autoRun, 1},
        {"AutoRun=\"\"", &UpdateSettings::autoRun, 1},
        {"CalIndex=99999999999", &UpdateSettings::calIndex, 2147483647},
    };
    for (const Case& c : cases) {
        // Each case starts again from base plus presets, so one case's value cannot carry over
        // into the next.
        ApplyBaseValues(settings);
        ApplyPresets(settings);
        EXPECT_TRUE(Load(std::string("[FW_UPDATE_PARAM]\r\n") + c.line + "\r\n"));
        EXPECT_EQ(settings.*c.member, c.expected) << c.line;
    }
}

TEST_F(SettingsTest, TheLastSectionWinsAndCalibrationKeysResetPerSection) {
    EXPECT_TRUE(Load("[A]\r\nAutoRun=0\r\nCalTolerance1=300\r\nCalTolerance2=60\r\nCalibrateMode=1\r\n"
                     "CalIndex=9100\r\nModel1=ZOVA3100\r\n"
                     "[B]\r\nautorun=1\r\nCALTOLERANCE2=70\r\nmodel1=\r\n"));
    // [B] sets AutoRun through a lower-case key. CalTolerance1 and CalibrateMode are set only in
    // [A], yet they fall back to their base values 200 and 0, so these calibration keys are reset
    // when a section starts.
    EXPECT_EQ(settings.autoRun, 1);
    EXPECT_EQ(settings.calTolerance1, 200);
    EXPECT_EQ(settings.calTolerance2, 70);
    EXPECT_EQ(settings.calibrateMode, 0);
    EXPECT_EQ(settings.calIndex, 9100);                  // other keys are not reset
    EXPECT_EQ(settings.targets[0].model, "ZOVA3100");   // an empty text keeps the earlier value
}

TEST_F(SettingsTest, AFileWithoutSectionsChangesNothing) {
    // A snapshot after presets; every failed load below must leave each key as it was.
    const UpdateSettings before = settings;
    // An empty file, keys with no header, and a comment followed by an empty [] header all give no
    // section, so LoadSettings returns false.
    for (const char* text : {"", "AutoRun=0\r\nModel1=ABC\r\n", "; only a comment\r\n[]\r\nAutoRun=0\r\n"}) {
        EXPECT_FALSE(Load(text)) << text;
        for (const KeyRow& row : kKeys) EXPECT_EQ(row.member(settings), row.member(before)) << row.key;
    }
    // A file that does not exist also gives false, and the preset target values are kept.
    CIniFile missing(temp.Path("absent.ini"));
    EXPECT_FALSE(LoadSettings(missing, settings));
    EXPECT_EQ(settings.targets[0].model, "R3503-66");
    EXPECT_EQ(settings.targets[0].targetFirmware, "R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p");
}

TEST_F(SettingsTest, SectionsBeyondTheNameListAreNotRead) {
    // 41 twelve-character names fill the 500-character list; the 42nd is not seen.
    std::string text;
    for (int i = 0; i < 41; ++i) text += "[Section_" + std::to_string(100 + i) + "]\r\n";
    // Only Section_999 holds keys, so AutoRun and CalTolerance1 keep their presets 1 and 200; Load
    // still returns true because the other sections were found.
    EXPECT_TRUE(Load(text + "[Section_999]\r\nAutoRun=0\r\nCalTolerance1=300\r\n"));
    EXPECT_EQ(settings.autoRun, 1);
    EXPECT_EQ(settings.calTolerance1, 200);
}

}  // namespace
