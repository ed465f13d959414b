/*
 * Builds the seeds for the profile and setting_number harnesses. Each of the six settings texts
 * becomes three profile seeds: one joined with kToolsOwnKey and kImagePath, one joined with key 0
 * and "1", and one made from the text after CIniFile wrote PreLoadImageName into it, read back
 * from a scratch file. Twelve raw values then become the setting_number seeds value-0 to value-11.
 */
#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/harnesses/ProfileInput.h"
#include "fuzz/seeds/Seeds.h"
#include "update/settings/IniFile.h"

namespace fuzz::seeds {
namespace {

constexpr uint8_t kToolsOwnKey = 0xFF;  // past every pair of names: FW_UPDATE_PARAM/PreLoadImageName
constexpr std::string_view kImagePath = "/var/lib/tervex-station/R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p";

struct SettingsText {
    const char* name;
    const char* text;
};

// As a station is laid out, as the settings tests write them, and by hand on a station PC.
constexpr std::array<SettingsText, 6> kTexts = {{
    {"station", "[FW_UPDATE_PARAM]\r\nShowDeclaration=0\r\n"},
    {"two-sections", "[A]\r\nAutoRun=0\r\nCalTolerance1=300\r\n[B]\r\nAutoRun=1\r\n"},
    {"numbers", "[FW_UPDATE_PARAM]\r\nRetryCnt=2.9\r\nAutoExit=   1\r\nLoopTest=0x5\r\nAutoRun=\r\nCalIndex=-9200\r\n"},
    {"targets",
     "[FW_UPDATE_PARAM]\nModel1=R3503-66\nTargetFirmware1=\"R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p\"\n"
     "TargetModel1=R3503-66\nTargetVersion1=03_T1\nTargetCRC1=0x85A0\nPreLoadImage=1\nPreLoadImageName=\n"},
    {"by-hand", "\xEF\xBB\xBF; station 4\r\n[ fw_update_param ]\r\n  autorun = 1 \r\n\r\n[Other]\r\nReg='ref.bin'\r\n"},
    {"no-section", "AutoRun=0\r\nRetryCnt=3\r\n"},
}};

// Returns the whole file byte for byte, so line endings and whatever CIniFile wrote reach the seed
// unchanged.
std::string ReadBack(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void WriteSettingsSeeds(const std::filesystem::path& corpus)
{
    // The scratch file lies in the corpus folder and is overwritten for each text, so every
    // written seed starts from that one text alone.
    const std::filesystem::path scratch = corpus / "TervexUpdate.ini";
    for (const SettingsText& settings : kTexts) {
        WriteSeed(corpus, "profile", settings.name, JoinProfileInput(kToolsOwnKey, kImagePath, settings.text));
        WriteSeed(corpus, "profile", std::string(settings.name) + "-first-key",
                  JoinProfileInput(0, "1", settings.text));
        // The file after the update tool wrote the chosen image's path into it.
        WriteFile(scratch, settings.text);
        CIniFile(scratch.string()).WriteString("FW_UPDATE_PARAM", "PreLoadImageName", kImagePath);
        WriteSeed(corpus, "profile", std::string(settings.name) + "-written",
                  JoinProfileInput(kToolsOwnKey, "/images/other.35p", ReadBack(scratch)));
    }
    // Removed so the scratch file is not left among the corpus folders.
    std::filesystem::remove(scratch);

    constexpr std::array<const char*, 12> kValues = {
        "1", "0", "2.9", "   1", "0x5", "-3", "9200", "1e3", "2147483648", "-2147483649", ".5e1", "R3503-66"};
    // The index names the seed: value-0 holds "1" and value-8 holds "2147483648".
    for (std::size_t i = 0; i < kValues.size(); ++i)
        WriteSeed(corpus, "setting_number", "value-" + std::to_string(i), kValues[i]);
}

}  // namespace fuzz::seeds
