#pragma once
// The image held by the update page for the downloader: one fixed area per layout,
// side by side, so reading one layout leaves the other's area untouched. Both areas
// are sized for the largest image a controller takes; a file that would not fit is
// refused by the readers. The whole object is large (about 360 KB): keep it on the heap.
#include <array>
#include <cstdint>
#include <span>

#include "update/image/FirmwareRecord.h"

namespace image {

// Little-endian field access on raw header bytes.
inline std::uint16_t ReadU16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t ReadU32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(ReadU16(bytes)) | static_cast<std::uint32_t>(ReadU16(bytes + 2)) << 16;
}

inline constexpr int kBlockHeaderCapacity = 54;
inline constexpr int kBlockMainCapacity = 7168;
inline constexpr std::array<int, 4> kBlockSectionCapacity = {32, 96, 32, 64};  // sections 1..4

// Header of a block image as stored (H bytes, the rest 0).
struct BlockImageHeader {
    std::uint8_t bytes[kBlockHeaderCapacity];

    int HeaderLength() const { return bytes[0]; }
    bool IsOldStyle() const;                        // "ZORV LOADER BIN" at byte 1
    char FamilyCode() const { return static_cast<char>(bytes[1]); }
    int MainRecordCount() const { return ReadU16(bytes + 17); }       // N
    std::uint32_t MainRecordSum() const { return ReadU32(bytes + 19); }
    int RecordDataLength() const { return ReadU16(bytes + 25); }      // L
    std::uint16_t CheckLength() const { return ReadU16(bytes + 29); }
    std::uint16_t FirmwareChecksum() const { return ReadU16(bytes + 31); }
    std::uint16_t HeaderCheck() const { return ReadU16(bytes + 33); }
    // Extension section k = 1..4 (the header stores them in the order 1, 2, 4, 3).
    int SectionCount(int k) const;
    std::uint16_t SectionSum(int k) const;
    int ExtensionRecordCount() const { return ReadU16(bytes + 52); }  // E
};

struct BlockImageArea {
    BlockImageHeader header;
    FirmwareRecord mainRecords[kBlockMainCapacity];
    FirmwareRecord section1[32];
    FirmwareRecord section2[96];
    FirmwareRecord section3[32];
    FirmwareRecord section4[64];
    int mainRecordsRead;                 // records the last read stored
    std::array<int, 4> sectionStored;    // records the last read stored per section

    // What the downloader sends: the header's counts, never beyond the area.
    std::span<const FirmwareRecord> MainRecords() const;
    std::span<const FirmwareRecord> Section(int k) const;  // k = 1..4
    std::span<FirmwareRecord> SectionSlots(int k);         // the whole room of section k
    std::span<const FirmwareRecord> SectionSlots(int k) const;
};

inline constexpr int kDirectoryHeaderSize = 162;
inline constexpr int kDirectoryEntrySize = 10;
inline constexpr int kDirectoryMainCapacity = 2048;
inline constexpr int kDirectorySectionCapacity = 20;
inline constexpr int kDirectorySectionRecords = 32;
// File offset the entry offsets are counted from.
inline constexpr int kDirectoryEntryBase = 82;

struct DirectoryImageHeader {
    std::uint8_t bytes[kDirectoryHeaderSize];

    // 162 when the sections are downloaded, anything else when they are not.
    int HeaderLength() const { return static_cast<std::int16_t>(ReadU16(bytes + 0)); }
    std::int32_t SectionOffset() const { return static_cast<std::int32_t>(ReadU32(bytes + 2)); }
    std::uint16_t ImageCheck() const { return ReadU16(bytes + 72); }
    std::uint16_t FirmwareChecksum() const { return ReadU16(bytes + 74); }
    int SectionTotal() const { return ReadU16(bytes + 80); }  // S
    int SectionCount(int i) const { return ReadU16(bytes + 82 + 2 * i); }
    std::uint16_t SectionSum(int i) const { return ReadU16(bytes + 122 + 2 * i); }
};

struct DirectoryEntry {
    std::uint8_t bytes[kDirectoryEntrySize];

    int Type() const { return ReadU16(bytes + 0); }
    int RecordSize() const { return ReadU16(bytes + 2); }
    int RecordCount() const { return static_cast<std::int16_t>(ReadU16(bytes + 4)); }
    std::int32_t Offset() const { return static_cast<std::int32_t>(ReadU32(bytes + 6)); }
};

struct DirectorySection {
    FirmwareRecord records[kDirectorySectionRecords];
    std::uint16_t sum;  // computed while reading
    bool valid;         // sum equals the header's; the downloader skips invalid sections
};

struct DirectoryImageArea {
    DirectoryImageHeader header;
    DirectoryEntry entries[3];
    FirmwareRecord mainRecords[kDirectoryMainCapacity];
    DirectorySection sections[kDirectorySectionCapacity];

    bool SendsSections() const { return header.HeaderLength() == kDirectoryHeaderSize; }
    // The second entry's record count (none when 0 or less), never beyond the area.
    std::span<const FirmwareRecord> MainRecords() const;
    int SectionTotal() const;                                  // S, never beyond the area
    std::span<const FirmwareRecord> SectionRecords(int i) const;
};

struct LoadedImage {
    BlockImageArea block;
    DirectoryImageArea directory;
};

}  // namespace image
