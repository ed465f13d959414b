#pragma once
// The controller families the simulator models: the shared family facts plus the loader
// kind, the mode codes of the mode report and the USB identities.
#include <cstdint>
#include <string>

#include "device/ControllerFamilies.h"

namespace sim {

enum class ParameterRule { Plus55, PlusAA55 };

// number, applicationKind, modelPrefix, displayName (the type the firmware reports) and
// companionChips come from the shared facts.
struct FamilyInfo : device::FamilyFacts {
    int loaderKind;           // kind the boot loader enumerates with
    uint8_t appModeCode;      // byte 4 of the mode report; 0 when the family sends none
    uint8_t loaderModeCode;
    uint16_t appProductId;
    uint16_t loaderVendorId;
    uint16_t loaderProductId;
    bool keepsUpdateRecord;   // the 3500 and 6200 lines and their successors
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
