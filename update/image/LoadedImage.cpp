/*
 * Implements the header accessors and record views of the two layouts. Every view clips the
 * header's count to the fixed room in LoadedImage, so a bad count gives a shorter span instead of
 * reaching past the arrays.
 */
#include "update/image/LoadedImage.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace image {
namespace {

// Offset of the count of extension section k = 1..4; its sum follows it. The header
// keeps section 4 before section 3.
constexpr std::array<int, 4> kSectionFieldOffset = {36, 40, 48, 44};

// Compared at header bytes 1 to 16, terminator included.
constexpr char kOldStyleMarker[] = "ZORV LOADER BIN";  // with its NUL: 16 bytes

// The room of block-image extension section k = 1..4, const or not as the area.
template <typename Area>
auto SectionRoom(Area& area, int k) -> std::span<std::remove_reference_t<decltype(area.section1[0])>>
{
    switch (k) {
    case 1: return area.section1;
    case 2: return area.section2;
    case 3: return area.section3;
    case 4: return area.section4;
    default: return {};
    }
}

// Example: a count of 40 over section 1's 32 slots gives 32; a negative count gives none.
std::span<const FirmwareRecord> Leading(std::span<const FirmwareRecord> room, int count)
{
    return room.first(static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(room.size()))));
}

}  // namespace

bool BlockImageHeader::IsOldStyle() const
{
    return std::memcmp(bytes + 1, kOldStyleMarker, sizeof kOldStyleMarker) == 0;
}

// at() throws std::out_of_range for k outside 1..4. Example: k = 3 reads the count at byte 48 and
// its sum at byte 50.
int BlockImageHeader::SectionCount(int k) const { return ReadU16(bytes + kSectionFieldOffset.at(k - 1)); }

std::uint16_t BlockImageHeader::SectionSum(int k) const
{
    return ReadU16(bytes + kSectionFieldOffset.at(k - 1) + 2);
}

std::span<const FirmwareRecord> BlockImageArea::MainRecords() const
{
    return Leading(mainRecords, header.MainRecordCount());
}

std::span<FirmwareRecord> BlockImageArea::SectionSlots(int k) { return SectionRoom(*this, k); }

std::span<const FirmwareRecord> BlockImageArea::SectionSlots(int k) const { return SectionRoom(*this, k); }

std::span<const FirmwareRecord> BlockImageArea::Section(int k) const
{
    return Leading(SectionSlots(k), header.SectionCount(k));
}

std::span<const FirmwareRecord> DirectoryImageArea::MainRecords() const
{
    return Leading(mainRecords, entries[1].RecordCount());
}

// Capped at 20 so a header claiming more sections cannot index past sections[].
int DirectoryImageArea::SectionTotal() const
{
    return std::min(header.SectionTotal(), kDirectorySectionCapacity);
}

std::span<const FirmwareRecord> DirectoryImageArea::SectionRecords(int i) const
{
    if (i < 0 || i >= SectionTotal())
        return {};
    return Leading(sections[i].records, header.SectionCount(i));
}

}  // namespace image
