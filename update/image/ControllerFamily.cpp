#include "update/image/ControllerFamily.h"

#include <algorithm>
#include <array>

namespace image {
namespace {

constexpr std::array<ControllerFamily, 8> kFamilies = {{
    {3100, 4, 2, '1', ".tvxp", ImageLayout::Block, "ZOVA", "ZOVA3100 Series", "*.tvxp",
     "[TervexUpdate] TVC3100\r\n", " (TVC3100)", "TVC3100 Firmware Image|*.tvxp|*.*|*.*||"},
    {3400, 5, 1, '2', ".34p", ImageLayout::Directory, "LYRAN", "ZOVA3400 Series", "*.34p",
     "[TervexUpdate] TVC3400\r\n", " (TVC3400)", "TVC3400 Firmware Image|*.34p|*.*|*.*||"},
    {3500, 6, 3, '3', ".35p", ImageLayout::Block, "P3500-", "ZOVA3500 Series", "*.35p",
     "[TervexUpdate] TVC3500\r\n", " (TVC3500)", "TVC3500 Firmware Image|*.35p|*.*|*.*||"},
    {6200, 8, 7, '4', ".62p", ImageLayout::Block, "P6200-", "ZOVA6200 Series", "*.62p",
     "[TervexUpdate] TVC6200\r\n", " (TVC6200)", "TVC6200 Firmware Image|*.62p|*.*|*.*||"},
    {3510, 10, 14, '6', ".351p", ImageLayout::Block, "P3510-", "ZOVA3510 Series", "*.351p",
     "[TervexUpdate] TVC3510\r\n", " (TVC3510)", "TVC3510 Firmware Image|*.351p|*.*|*.*||"},
    {3520, 12, 16, '8', ".352p", ImageLayout::Block, "P3520-", "ZOVA3520 Series", "*.352p",
     "[TervexUpdate] TVC3520\r\n", " (TVC3520)", "TVC3520 Firmware Image|*.352p|*.*|*.*||"},
    {6210, 11, 15, '7', ".621p", ImageLayout::Block, "P6210-", "ZOVA6210 Series", "*.621p",
     "[TervexUpdate] TVC6210\r\n", " (TVC6210)", "TVC6210 Firmware Image|*.621p|*.*|*.*||"},
    {6220, 13, 17, '9', ".622p", ImageLayout::Block, "P6220-", "ZOVA6220 Series", "*.622p",
     "[TervexUpdate] TVC6220\r\n", " (TVC6220)", "TVC6220 Firmware Image|*.622p|*.*|*.*||"},
}};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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
