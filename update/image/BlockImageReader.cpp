/*
 * Reads a block firmware image into the fixed areas of LoadedImage and checks it. ReadBlockImage
 * reads the length-prefixed header and tells old-style from new-style images; only new-style ones
 * get the header check and the acceptance callback. It then checks the counts against the
 * available room and reads the main records and the extension records, which ExtensionDistributor
 * spreads over four sections. Records packed below kRecordSize are moved into full slots, and the
 * section and main sums are compared with the header last. Each failure returns a ReadResult with
 * a reason, and the area may then hold partial data.
 */
#include <algorithm>
#include <cstring>

#include "platform/DebugOutput.h"
#include "update/image/ByteSum.h"
#include "update/image/ImageFile.h"
#include "update/image/ImageReader.h"
#include "update/image/ImageTexts.h"

namespace image {
namespace {

constexpr ReadResult Fail(std::string_view reason) { return {false, reason}; }
constexpr ReadResult kSuccess{true, {}};

// The header protects its bytes 0 to 31, each taken as a signed byte; byte 32, the high
// byte of the firmware checksum, is outside it.
bool HeaderCheckPasses(const BlockImageHeader& header)
{
    // Example: 32 zero bytes sum to 0xAA44, and a byte 0xFF subtracts 1 rather than adding 255.
    std::uint16_t sum = 0xAA44;
    for (int i = 0; i < 32; ++i)
        sum = static_cast<std::uint16_t>(sum + static_cast<std::int8_t>(header.bytes[i]));
    return sum == header.HeaderCheck();
}

// The image must fit the fixed areas of LoadedImage.
ReadResult CheckCapacity(const BlockImageHeader& header)
{
    // A stored record takes its data length plus 4 bytes and must fit one FirmwareRecord slot.
    if (header.RecordDataLength() + 4 > kRecordSize)
        return Fail("record data length above 32");
    if (header.MainRecordCount() > kBlockMainCapacity)
        return Fail("more than 7168 main records");
    // Each of the four sections is checked against its own capacity entry.
    for (int k = 1; k <= 4; ++k)
        if (header.SectionCount(k) > kBlockSectionCapacity[k - 1])
            return Fail("extension section larger than its room (32, 96, 32, 64 records)");
    return kSuccess;
}

bool LengthFits(const FirmwareRecord& record) { return record.length <= kRecordDataLength; }

// Records are stored as L + 4 bytes; with L below 32 each one is moved from the packed
// file layout into its own slot, back to front, with the rest of the slot cleared.
void SpreadRecords(FirmwareRecord* records, int count, int recordSize)
{
    auto* raw = reinterpret_cast<std::uint8_t*>(records);
    for (int i = count - 1; i >= 0; --i) {
        auto* slot = reinterpret_cast<std::uint8_t*>(records + i);
        // Working back to front matters: slot i starts at or after packed record i, so moving the
        // last record first never overwrites a packed record that is still waiting to move.
        std::memmove(slot, raw + static_cast<std::size_t>(i) * recordSize, recordSize);
        // The slot's tail is cleared so that the slot-wide section sums see zeros there.
        std::memset(slot + recordSize, 0, kRecordSize - recordSize);
    }
}

ReadResult ReadMainRecords(ImageFile& file, BlockImageArea& area, int recordSize, std::uint32_t& sum)
{
    const int count = area.header.MainRecordCount();
    // A short file leaves mainRecordsRead below the header's count, and CheckSums rejects that
    // later.
    const std::size_t got = file.ReadNext(area.mainRecords, static_cast<std::size_t>(count) * recordSize);
    area.mainRecordsRead = static_cast<int>(got / recordSize);
    // The main sum is taken over the packed bytes, before spreading, starting from 0xAA55.
    sum = AddBytes(0xAA55, area.mainRecords, static_cast<std::size_t>(area.mainRecordsRead) * recordSize);
    if (recordSize < kRecordSize)
        SpreadRecords(area.mainRecords, area.mainRecordsRead, recordSize);
    // Only the records actually read are length-checked.
    const auto stored = std::span(area.mainRecords).first(area.mainRecordsRead);
    if (!std::all_of(stored.begin(), stored.end(), LengthFits))
        return Fail("main record length byte above 32");
    return kSuccess;
}

// Hands the valid extension records to sections 1 to 4 in turn. Sections 1 and 3 count
// as full up front when their count is 0; section 2 only once a record has been
// offered, so with sections 1 and 2 both empty the first valid record is dropped. Images
// in the field are built around that, so it stays.
class ExtensionDistributor {
public:
    explicit ExtensionDistributor(BlockImageArea& area) : area(area)
    {
        for (int k = 1; k <= 4; ++k)
            counts[k - 1] = area.header.SectionCount(k);
    }

    ReadResult Offer(const FirmwareRecord& record)
    {
        // A record whose check byte does not match is skipped silently and counts toward no
        // section.
        if (record.checkByte != RecordCheckByte(record))
            return kSuccess;
        // Example: counts 0, 5, 0, 3 mark sections 1 and 3 full at once. Section 2 then takes the
        // next five valid records, and section 4 the three after them.
        if (Count(1) == 0)
            full[0] = true;
        if (Count(3) == 0)
            full[2] = true;
        const int k = Taker();
        if (k != 0) {
            if (!LengthFits(record))
                return Fail("extension record length byte above 32");
            // Room keeps the index below the section count, which CheckCapacity has bounded by the
            // slot capacity. Only records a section takes are length-checked.
            area.SectionSlots(k)[area.sectionStored[k - 1]++] = record;
        }
        // Only sections 1 to 3 hold back later ones, so section 4 needs no full flag.
        for (int s = 1; s <= 3; ++s)
            if (area.sectionStored[s - 1] >= Count(s))
                full[s - 1] = true;
        return kSuccess;
    }

private:
    int Count(int k) const { return counts[k - 1]; }
    bool Room(int k) const { return area.sectionStored[k - 1] < Count(k); }

    // A later section takes a record only when every earlier one is marked full.
    int Taker() const
    {
        if (Room(1))
            return 1;
        if (full[0] && Room(2))
            return 2;
        if (full[0] && full[1] && Room(3))
            return 3;
        if (full[0] && full[1] && full[2] && Room(4))
            return 4;
        return 0;
    }

    BlockImageArea& area;
    std::array<int, 4> counts;
    bool full[3] = {};
};

ReadResult ReadExtensionRecords(ImageFile& file, BlockImageArea& area, int recordSize)
{
    ExtensionDistributor distributor(area);
    constexpr int kChunkRecords = 64;
    FirmwareRecord chunk[kChunkRecords];
    for (int left = area.header.ExtensionRecordCount(); left > 0;) {
        const int wanted = std::min(left, kChunkRecords);
        // A partial record at the end of the file is dropped by the integer division.
        const int got = static_cast<int>(file.ReadNext(chunk, static_cast<std::size_t>(wanted) * recordSize) / recordSize);
        if (recordSize < kRecordSize)
            SpreadRecords(chunk, got, recordSize);
        for (int i = 0; i < got; ++i)
            if (ReadResult offered = distributor.Offer(chunk[i]); !offered)
                return offered;
        // A short read means the file has ended. No error is raised here; only the section sums
        // can catch the missing records.
        if (got < wanted)
            break;
        left -= got;
    }
    return kSuccess;
}

ReadResult CheckSums(const BlockImageArea& area, std::uint32_t mainSum)
{
    for (int k = 1; k <= 4; ++k) {
        const int count = area.header.SectionCount(k);
        if (count == 0)
            continue;
        const auto slots = area.SectionSlots(k);
        // Each section's sum covers count full slots of kRecordSize bytes, taken with SumBytes16
        // from 0xAA55.
        if (SumBytes16(0xAA55, slots.data(), static_cast<std::size_t>(count) * kRecordSize) != area.header.SectionSum(k))
            return Fail("extension section sum wrong");
    }
    // Section sums are checked first, so a truncated file may fail on a section sum instead of
    // here.
    if (area.mainRecordsRead != area.header.MainRecordCount())
        return Fail("file ends before the last main record");
    if (mainSum != area.header.MainRecordSum())
        return Fail("main-record sum wrong");
    return kSuccess;
}

}  // namespace

ReadResult ReadBlockImage(const std::string& path, LoadedImage& image, ImageInfo& info,
                          const AcceptImage& accept, const ShowHeaderError& showHeaderError)
{
    BlockImageArea& area = image.block;
    BlockImageHeader& header = area.header;
    ImageFile file(path);
    if (!file.IsOpen())
        return Fail("cannot open the file");

    // The header and the counters are cleared, so none of an earlier image's header or counts
    // survive a failed read.
    std::memset(header.bytes, 0, sizeof header.bytes);
    area.mainRecordsRead = 0;
    area.sectionStored = {};
    if (!file.ReadExactly(0, header.bytes, 1))
        return Fail("empty file");
    const int headerLength = header.HeaderLength();
    if (headerLength > kBlockHeaderCapacity) {
        header.bytes[0] = 0;  // nothing of a refused header stays
        return Fail("header longer than 54 bytes");
    }
    // The length includes byte 0, so the remaining headerLength - 1 bytes follow from offset 1; a
    // length of 0 reads nothing more.
    if (headerLength > 0 && !file.ReadExactly(1, header.bytes + 1, headerLength - 1))
        return Fail("file ends inside the header");

    // An old-style image has no header check or header information: only its firmware checksum
    // goes into info, and the acceptance callback is skipped.
    const bool oldStyle = header.IsOldStyle();
    if (oldStyle) {
        platform::DebugOutput("[TervexUpdate] Old FW\r\n");
        FillUnknownInfo(header.FirmwareChecksum(), info);
    } else {
        platform::DebugOutput("[TervexUpdate] New FW\r\n");
        if (!HeaderCheckPasses(header)) {
            // The error box appears only when a callback was given; the failure is returned either
            // way.
            if (showHeaderError)
                showHeaderError(kHeaderErrorText);
            return Fail(kHeaderErrorText);
        }
        FillNewStyleInfo(header, info);
    }
    if (ReadResult fits = CheckCapacity(header); !fits)
        return fits;
    if (!oldStyle && accept && !accept(info))
        return Fail("refused by the acceptance check");

    // Records in the file are packed at this size, which CheckCapacity has bounded to one slot.
    const int recordSize = header.RecordDataLength() + 4;
    std::uint32_t mainSum = 0;
    if (ReadResult main = ReadMainRecords(file, area, recordSize, mainSum); !main)
        return main;
    // Sections are zeroed before distribution so that unfilled slots add only zeros to the section
    // sums.
    for (int k = 1; k <= 4; ++k) {
        const auto slots = area.SectionSlots(k);
        std::memset(slots.data(), 0, slots.size_bytes());
    }
    if (ReadResult extension = ReadExtensionRecords(file, area, recordSize); !extension)
        return extension;
    if (ReadResult sums = CheckSums(area, mainSum); !sums)
        return sums;
    return kSuccess;
}

}  // namespace image
