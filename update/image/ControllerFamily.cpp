/*
 * Keeps the fixed table of eight controller families and looks entries up in it by file-name
 * suffix, controller kind, header family code or family number. Every lookup is the same linear
 * search, so the earliest matching entry wins, and the table order is also the order
 * ControllerFamilies returns. Results point into the static table and stay valid for the whole
 * run; null means nothing matched.
 */
#include "update/image/ControllerFamily.h"

#include <algorithm>
#include <array>

namespace image {
namespace {

// Runs during the constant initialisation of kFamilies, so a number whose lookup gave null would
// stop the build instead of failing at run time.
constexpr const device::FamilyFacts& Facts(int number) { return *device::FamilyFactsByNumber(number); }

// Only family 3400 uses the directory layout; the other seven are block images.
constexpr std::array<ControllerFamily, 8> kFamilies = {{
    {Facts(3100), ".tvxp", ImageLayout::Block, "*.tvxp", "[TervexUpdate] TVC3100\r\n", " (TVC3100)",
     "TVC3100 Firmware Image|*.tvxp|*.*|*.*||"},
    {Facts(3400), ".34p", ImageLayout::Directory, "*.34p", "[TervexUpdate] TVC3400\r\n", " (TVC3400)",
     "TVC3400 Firmware Image|*.34p|*.*|*.*||"},
    {Facts(3500), ".35p", ImageLayout::Block, "*.35p", "[TervexUpdate] TVC3500\r\n", " (TVC3500)",
     "TVC3500 Firmware Image|*.35p|*.*|*.*||"},
    {Facts(6200), ".62p", ImageLayout::Block, "*.62p", "[TervexUpdate] TVC6200\r\n", " (TVC6200)",
     "TVC6200 Firmware Image|*.62p|*.*|*.*||"},
    {Facts(3510), ".351p", ImageLayout::Block, "*.351p", "[TervexUpdate] TVC3510\r\n", " (TVC3510)",
     "TVC3510 Firmware Image|*.351p|*.*|*.*||"},
    {Facts(3520), ".352p", ImageLayout::Block, "*.352p", "[TervexUpdate] TVC3520\r\n", " (TVC3520)",
     "TVC3520 Firmware Image|*.352p|*.*|*.*||"},
    {Facts(6210), ".621p", ImageLayout::Block, "*.621p", "[TervexUpdate] TVC6210\r\n", " (TVC6210)",
     "TVC6210 Firmware Image|*.621p|*.*|*.*||"},
    {Facts(6220), ".622p", ImageLayout::Block, "*.622p", "[TervexUpdate] TVC6220\r\n", " (TVC6220)",
     "TVC6220 Firmware Image|*.622p|*.*|*.*||"},
}};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only text is lowered, so lowerSuffix must already be lower case. Example: "FW.TVXP" against
// ".tvxp" keeps the last 5 characters ".TVXP", which lower to a match.
bool EndsWithNoCase(std::string_view text, std::string_view lowerSuffix)
{
    if (text.size() < lowerSuffix.size())
        return false;
    text.remove_prefix(text.size() - lowerSuffix.size());
    return std::equal(text.begin(), text.end(), lowerSuffix.begin(),
                      [](char a, char b) { return LowerAscii(a) == b; });
}

template <typename Match>
const ControllerFamily* FindFamily(Match match)
{
    const auto it = std::find_if(kFamilies.begin(), kFamilies.end(), match);
    return it == kFamilies.end() ? nullptr : &*it;
}

}  // namespace

std::span<const ControllerFamily> ControllerFamilies() { return kFamilies; }

const ControllerFamily* FamilyByExtension(std::string_view fileName)
{
    return FindFamily([&](const ControllerFamily& f) { return EndsWithNoCase(fileName, f.extension); });
}

const ControllerFamily* FamilyByKind(ControllerKind kind)
{
    return FindFamily([&](const ControllerFamily& f) {
        return f.applicationKind == kind || f.bootLoaderKind == kind;
    });
}

const ControllerFamily* FamilyByHeaderCode(char code)
{
    return FindFamily([&](const ControllerFamily& f) { return f.headerCode == code; });
}

const ControllerFamily* FamilyByNumber(int number)
{
    return FindFamily([&](const ControllerFamily& f) { return f.number == number; });
}

}  // namespace image
