#pragma once
// The facts about each controller family that both the simulator and the update tool
// need: numbers, kinds, header codes, model-name prefixes and display names.
#include <array>
#include <string_view>

namespace device {

struct FamilyFacts {
    int number;                    // 3100, 3400, ...
    int applicationKind;           // kind reported in application mode
    int bootLoaderKind;            // the loader kind the update tool pairs with the family
    char headerCode;               // family code in a new-style block header
    std::string_view modelPrefix;  // start of the model name such a controller reports
    std::string_view displayName;  // "ZOVA3500 Series"
    bool companionChips;           // families with Tv8840 companion chips
};

inline constexpr std::array<FamilyFacts, 8> kFamilyFacts = {{
    {3100, 4, 2, '1', "ZOVA", "ZOVA3100 Series", false},
    {3400, 5, 1, '2', "LYRAN", "ZOVA3400 Series", false},
    {3500, 6, 3, '3', "P3500-", "ZOVA3500 Series", false},
    {6200, 8, 7, '4', "P6200-", "ZOVA6200 Series", false},
    {3510, 10, 14, '6', "P3510-", "ZOVA3510 Series", true},
    {6210, 11, 15, '7', "P6210-", "ZOVA6210 Series", true},
    {3520, 12, 16, '8', "P3520-", "ZOVA3520 Series", true},
    {6220, 13, 17, '9', "P6220-", "ZOVA6220 Series", true},
}};

// The facts of a family number; null for a number no family has.
constexpr const FamilyFacts* FamilyFactsByNumber(int number) {
    for (const FamilyFacts& f : kFamilyFacts)
        if (f.number == number) return &f;
    return nullptr;
}

// The facts of the family whose application-mode kind this is; null otherwise.
constexpr const FamilyFacts* FamilyFactsByApplicationKind(int kind) {
    for (const FamilyFacts& f : kFamilyFacts)
        if (f.applicationKind == kind) return &f;
    return nullptr;
}

// Kinds that run their application firmware.
constexpr bool IsApplicationKind(int kind) { return FamilyFactsByApplicationKind(kind) != nullptr; }

// Boot-loader kinds the update tool pairs with a family. The 31FC loader's kind 9 pairs
// with none and is not among them.
constexpr bool IsPairedLoaderKind(int kind) {
    for (const FamilyFacts& f : kFamilyFacts)
        if (f.bootLoaderKind == kind) return true;
    return false;
}

// Application kinds of the families with companion chips.
constexpr bool HasCompanionChips(int applicationKind) {
    const FamilyFacts* f = FamilyFactsByApplicationKind(applicationKind);
    return f != nullptr && f->companionChips;
}

}  // namespace device
