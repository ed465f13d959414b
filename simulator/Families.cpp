#include "simulator/Families.h"

#include <iterator>

namespace sim {
namespace {

// Application mode enumerates as the maker's product 0x0E01 (0x0E02 for the older
// 3100/3400 lines); boot loaders enumerate under the loader identities.
constexpr FamilyInfo kFamilies[] = {
    {3100, 4, "ZOVA", "ZOVA3100 Series", false,
     2, 2, 1, 0x0E02, kLegacyVendorId, 0x006E, false, true, ParameterRule::Plus55, 1, 2},
    {3400, 5, "LYRAN", "ZOVA3400 Series", false,
     1, 4, 3, 0x0E02, kLegacyVendorId, 0x006F, false, true, ParameterRule::PlusAA55, 1, 1},
    {3500, 6, "P3500-", "ZOVA3500 Series", false,
     3, 6, 5, 0x0E01, kMakerVendorId, 0x0F01, true, true, ParameterRule::Plus55, 1, 2},
    {6200, 8, "P6200-", "ZOVA6200 Series", false,
     7, 8, 7, 0x0E01, kMakerVendorId, 0x0F01, true, true, ParameterRule::Plus55, 1, 2},
    {3510, 10, "P3510-", "ZOVA3510 Series", true,
     3, 0, 0, 0x0E01, kMakerVendorId, 0x0F01, true, false, ParameterRule::Plus55, 1, 4},
    {6210, 11, "P6210-", "ZOVA6210 Series", true,
     7, 0, 0, 0x0E01, kMakerVendorId, 0x0F01, true, false, ParameterRule::Plus55, 1, 4},
    {3520, 12, "P3520-", "ZOVA3520 Series", true,
     3, 0, 0, 0x0E01, kMakerVendorId, 0x0F01, true, false, ParameterRule::Plus55, 1, 4},
    {6220, 13, "P6220-", "ZOVA6220 Series", true,
     7, 0, 0, 0x0E01, kMakerVendorId, 0x0F01, true, false, ParameterRule::Plus55, 1, 4},
};

}  // namespace

const FamilyInfo* FindFamily(int family) {
    for (const FamilyInfo& info : kFamilies)
        if (info.number == family) return &info;
    return nullptr;
}

const FamilyInfo* Families(int& count) {
    count = static_cast<int>(std::size(kFamilies));
    return kFamilies;
}

std::string DefaultModel(const FamilyInfo& info) {
    if (info.number == 3500) return "R3503-66";  // the station's own panel line
    std::string code = std::to_string(info.number);
    return std::string(info.modelPrefix) + (info.number < 3500 ? code : code.substr(0, 3) + "A");
}

std::string DefaultVersion(const FamilyInfo& info) { return info.number == 3500 ? "02_T9" : "0.900"; }

// Boot loaders of the companion-chip families name their chip line; older loaders
// answer with the application's model.
std::string LoaderModel(const FamilyInfo& info, const std::string& appModel) {
    if (!info.companionChips) return appModel;
    return std::string(info.modelPrefix) + "8840";
}

}  // namespace sim
