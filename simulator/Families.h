#pragma once
// The controller families the simulator models, in the controller's own terms: what a
// controller of each family reports, how its boot loader enumerates, its mode codes and
// USB identities. Stated here apart from the programs' family table in device/, so that
// a wrong entry there shows up against the controllers instead of agreeing with them.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

enum class ParameterRule { Plus55, PlusAA55 };

struct FamilyInfo {
    int number;                    // 3100, 3400, ...
    int applicationKind;           // kind reported in application mode
    std::string_view modelPrefix;  // start of the model names the family's controllers report
    std::string_view displayName;  // the type the firmware reports
    bool companionChips;           // Tv8840 companion chips
    int loaderKind;                // kind the boot loader enumerates with
    uint8_t appModeCode;           // byte 4 of the mode report; 0 when the family sends none
    uint8_t loaderModeCode;
    uint16_t appProductId;
    uint16_t loaderVendorId;
    uint16_t loaderProductId;
    bool keepsUpdateRecord;        // the 3500 and 6200 lines and their successors
    bool hasDac;
    ParameterRule parameterRule;
    uint8_t loaderMajor, loaderMinor;
};

constexpr uint16_t kMakerVendorId = 0x3A7D;
constexpr uint16_t kLegacyVendorId = 0x04E7;
constexpr int kVariant31FCKind = 9;
constexpr int kUnknownKind = -1;

// nullptr for a family number the simulator does not know.
const FamilyInfo* FindFamily(int family);
// Every family, in table order; `count` receives their number.
const FamilyInfo* Families(int& count);

// Defaults for a new controller of the family: model, version and firmware check value.
std::string DefaultModel(const FamilyInfo& info);
std::string DefaultVersion(const FamilyInfo& info);
std::string LoaderModel(const FamilyInfo& info, const std::string& appModel);

}  // namespace sim
