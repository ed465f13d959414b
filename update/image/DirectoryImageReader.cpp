/*
 * Reads a directory-layout image into LoadedImage::directory in a fixed order: the header, the two
 * entries right after it, a third entry found through the first, the main records the second entry
 * points at, then the header's sections one after another. Capacity is checked before any record
 * is read, so each read lands inside the fixed arrays. The image check value covers the main
 * records and the three entries; each section has its own sum.
 */
#include <algorithm>
#include <cstring>

#include "update/image/ImageFile.h"
#include "update/image/ImageReader.h"
#include "update/image/ImageTexts.h"

namespace image {
namespace {

constexpr ReadResult Fail(std::string_view reason) { return {false, reason}; }

// The downloader sends length data bytes from the 32-byte data array, so any larger length byte
// refuses the whole image.
bool LengthsFit(const FirmwareRecord* records, int count)
{
    return std::all_of(records, records + count, [](const FirmwareRecord& r) { return r.length <= kRecordDataLength; });
}

// The image must fit the fixed areas of LoadedImage.
ReadResult CheckCapacity(const DirectoryImageHeader& header, const DirectoryEntry& mainEntry)
{
    if (header.SectionTotal() > kDirectorySectionCapacity)
        return Fail("more than 20 sections");
    for (int i = 0; i < header.SectionTotal(); ++i)
        if (header.SectionCount(i) > kDirectorySectionRecords)
            return Fail("section with more than 32 records");
    if (mainEntry.RecordCount() > kDirectoryMainCapacity)
        return Fail("more than 2048 main records");
    return {true, {}};
}

constexpr ReadResult kBadOffset = Fail("offset points before the start of the file");

ReadResult ReadEntry(ImageFile& file, std::int64_t offset, DirectoryEntry& entry, int type, int recordSize)
{
    if (offset < 0)
        return kBadOffset;
    if (!file.ReadExactly(offset, entry.bytes, sizeof entry.bytes))
        return Fail("file ends inside a directory entry");
    if (type != 0 && (entry.Type() != type || entry.RecordSize() != recordSize))
        return Fail("directory entry of the wrong type or record size");
    return {true, {}};
}

}  // namespace

ReadResult ReadDirectoryImage(const std::string& path, LoadedImage& image, ImageInfo& info)
{
    DirectoryImageArea& area = image.directory;
    std::memset(area.sections, 0, sizeof area.sections);
    std::memset(area.mainRecords, 0, sizeof area.mainRecords);
    std::memset(area.entries, 0, sizeof area.entries);
    ImageFile file(path);
    if (!file.IsOpen())
        return Fail("cannot open the file");

    DirectoryImageHeader& header = area.header;
    // The header is cleared only after the file opens, so an unopenable file leaves the previous
    // header in place.
    std::memset(header.bytes, 0, sizeof header.bytes);
    if (!file.ReadExactly(0, header.bytes, sizeof header.bytes))
        return Fail("file ends inside the header");
    // Filled as soon as the header is in, so info holds the header's checksum and "Unknown" texts
    // even when a later step fails.
    FillUnknownInfo(header.FirmwareChecksum(), info);
    if (header.SectionTotal() == 0)
        return Fail("no sections");

    DirectoryEntry& first = area.entries[0];
    DirectoryEntry& second = area.entries[1];
    if (ReadResult r = ReadEntry(file, kDirectoryHeaderSize, first, 1, 10); !r)
        return r;
    if (ReadResult r = ReadEntry(file, kDirectoryHeaderSize + kDirectoryEntrySize, second, 2, kRecordSize); !r)
        return r;
    // Entry offsets count from file offset 82, not from the start of the file; a sum below zero is
    // refused by ReadEntry.
    if (ReadResult r = ReadEntry(file, kDirectoryEntryBase + std::int64_t{first.Offset()}, area.entries[2], 0, 0); !r)
        return r;
    if (ReadResult fits = CheckCapacity(header, second); !fits)
        return fits;

    // RecordCount is signed, so a negative count reads no main records instead of a huge size.
    const int mainCount = std::max(second.RecordCount(), 0);
    const std::size_t mainBytes = static_cast<std::size_t>(mainCount) * kRecordSize;
    const std::int64_t mainStart = kDirectoryEntryBase + std::int64_t{second.Offset()};
    // With no records the offset is not checked: a zero-byte read succeeds wherever it points.
    if (mainCount > 0 && mainStart < 0)
        return kBadOffset;
    if (!file.ReadExactly(mainStart, area.mainRecords, mainBytes))
        return Fail("file ends inside the main records");
    if (!LengthsFit(area.mainRecords, mainCount))
        return Fail("main record length byte above 32");
    std::uint16_t imageSum = SumBytes16(0xAA55, area.mainRecords, mainBytes);

    // HeaderLength is signed 16 bits, so this start can fall below zero. Example: length 162 and
    // offset 1000 put section 0 at 1162; a 3-record section spans 108 bytes, so section 1 starts
    // at 1270.
    std::int64_t sectionStart = std::int64_t{header.HeaderLength()} + header.SectionOffset();
    if (sectionStart < 0)
        return kBadOffset;
    for (int i = 0; i < header.SectionTotal(); ++i) {
        DirectorySection& section = area.sections[i];
        const int count = header.SectionCount(i);
        const std::size_t bytes = static_cast<std::size_t>(count) * kRecordSize;
        if (!file.ReadExactly(sectionStart, section.records, bytes))
            return Fail("file ends inside the section records");
        if (!LengthsFit(section.records, count))
            return Fail("section record length byte above 32");
        sectionStart += static_cast<std::int64_t>(bytes);
        section.sum = SumBytes16(0xAA55, section.records, bytes);
        // A wrong section sum does not fail the read; the section stays loaded but marked invalid.
        section.valid = section.sum == header.SectionSum(i);
    }

    for (const DirectoryEntry& entry : area.entries)
        imageSum = SumBytes16(imageSum, entry.bytes, sizeof entry.bytes);
    if (imageSum != header.ImageCheck())
        return Fail("image check value wrong");
    return {true, {}};
}

}  // namespace image
