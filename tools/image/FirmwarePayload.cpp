/*
 * Lays out and reads back the two fixed blocks at the start of the firmware bytes, and assembles
 * the firmware with filler that reaches a checksum. The 64-byte identity block holds the marker,
 * then model, version and type at fixed offsets. IdentityBlock writes it and ReadIdentity reads it
 * back from page 0, blocks 0 and 1, of the main records. SectionTableBlock packs the four section
 * entries after their own marker. FirmwareBytes puts identity, table and payload in order, pads
 * with zero records, and then raises the trailing filler bytes until the firmware checksum equals
 * the target.
 */
#include "tools/image/FirmwarePayload.h"

#include <algorithm>
#include <cstring>

#include "update/image/FirmwareRecord.h"

namespace image {
namespace {

struct Field {
    const char* name;
    std::size_t offset;
    std::size_t width;
};
// After the 8 marker bytes at offsets 0 to 7, the fields fill the block exactly: model 8 to 31,
// version 32 to 47, type 48 to 63.
constexpr Field kModelField{"model", 8, 24};
constexpr Field kVersionField{"version", 32, 16};
constexpr Field kTypeField{"type", 48, 16};

}  // namespace

// Reports the first field that is too long, in the order model, version, type. Text of exactly the
// field width is allowed, since ReadIdentity needs no NUL.
std::string IdentityProblem(const FirmwareIdentity& identity)
{
    const std::pair<const Field&, const std::string&> fields[] = {
        {kModelField, identity.model}, {kVersionField, identity.version}, {kTypeField, identity.type}};
    for (const auto& [field, text] : fields)
        if (text.size() > field.width)
            return std::string(field.name) + " name longer than " + std::to_string(field.width) + " characters";
    return {};
}

std::optional<FirmwareIdentity> ReadIdentity(std::span<const FirmwareRecord> mainRecords)
{
    std::array<std::uint8_t, kIdentitySize> block{};
    int found = 0;
    // Only page 0, blocks 0 and 1 are used. Bits 1 and 2 of found record which of them appeared,
    // and both are needed. A repeated block overwrites the earlier copy.
    for (const FirmwareRecord& record : mainRecords)
        if (record.page == 0 && record.block < 2) {
            std::memcpy(block.data() + record.block * kRecordDataLength, record.data, kRecordDataLength);
            found |= 1 << record.block;
        }
    if (found != 3 || std::memcmp(block.data(), kIdentityMarker.data(), kIdentityMarker.size()) != 0)
        return std::nullopt;
    auto text = [&](const Field& field) {
        const char* start = reinterpret_cast<const char*>(block.data() + field.offset);
        // strnlen is bounded by the width, so a field filled to full width without a NUL reads
        // back as exactly width characters.
        return std::string(start, strnlen(start, field.width));
    };
    return FirmwareIdentity{text(kModelField), text(kVersionField), text(kTypeField)};
}

std::array<std::uint8_t, kIdentitySize> IdentityBlock(const FirmwareIdentity& identity)
{
    std::array<std::uint8_t, kIdentitySize> block{};
    std::memcpy(block.data(), kIdentityMarker.data(), kIdentityMarker.size());
    auto put = [&](const Field& field, const std::string& text) {
        // Text is cut to the field width, so callers rely on IdentityProblem to catch overlong
        // text. The zeroed block pads shorter text with NULs.
        std::memcpy(block.data() + field.offset, text.data(), std::min(text.size(), field.width));
    };
    put(kModelField, identity.model);
    put(kVersionField, identity.version);
    put(kTypeField, identity.type);
    return block;
}

std::array<std::uint8_t, kSectionTableSize> SectionTableBlock(const SectionTable& table)
{
    std::array<std::uint8_t, kSectionTableSize> block{};
    // The 8 marker bytes plus 4 entries of two 16-bit values give 24 more bytes, 32 in all. The
    // low byte goes first, so a count of 4 is stored as 04 00.
    std::memcpy(block.data(), kSectionTableMarker.data(), kSectionTableMarker.size());
    std::size_t at = kSectionTableMarker.size();
    for (const SectionEntry& entry : table)
        for (const std::uint16_t value : {entry.count, entry.sum}) {
            block[at++] = static_cast<std::uint8_t>(value);
            block[at++] = static_cast<std::uint8_t>(value >> 8);
        }
    return block;
}

std::vector<std::uint8_t> FirmwareBytes(const FirmwarePlan& plan)
{
    std::vector<std::uint8_t> bytes;
    if (plan.identity) {
        const auto block = IdentityBlock(*plan.identity);
        bytes.assign(block.begin(), block.end());
        if (plan.sections) {
            const auto table = SectionTableBlock(*plan.sections);
            bytes.insert(bytes.end(), table.begin(), table.end());
        }
    }
    bytes.insert(bytes.end(), plan.payload.begin(), plan.payload.end());
    // Everything from here on (padding, minimum records, added records) is filler that the
    // checksum step may change. The payload itself is never altered.
    const std::size_t fillerStart = bytes.size();
    // Rounds up to a multiple of kRecordDataLength. For example, a size of kRecordDataLength + 1
    // becomes 2 x kRecordDataLength.
    auto padToRecords = [&] { bytes.resize((bytes.size() + kRecordDataLength - 1) / kRecordDataLength * kRecordDataLength); };
    padToRecords();
    bytes.resize(std::max(bytes.size(), plan.minimumRecords * kRecordDataLength));
    if (!plan.checksum)
        return bytes;

    // Each filler byte can add 0..255; add zero records until the filler can reach it.
    const std::uint16_t current = SumBytes16(0xAA55, bytes.data(), bytes.size());
    // The shortfall is taken modulo 65536. For example, a target of 0x0010 with a current sum of
    // 0xFFF0 leaves 0x20 = 32 to add.
    unsigned missing = static_cast<std::uint16_t>(*plan.checksum - current);
    // Filler bytes are all still zero, so setting one adds exactly its value. Each round pushes
    // one byte and pads to a whole record, which adds a zero record until the filler's
    // 255-per-byte capacity covers the shortfall.
    while ((bytes.size() - fillerStart) * 255 < missing) {
        bytes.push_back(0);
        padToRecords();
    }
    // Walks back from the end and sets each byte to at most 255. For example, a shortfall of 600
    // sets the last three bytes to 255, 255 and 90. A shortfall of zero changes nothing.
    for (auto at = bytes.size(); missing > 0; missing -= bytes[at]) {
        --at;
        bytes[at] = static_cast<std::uint8_t>(std::min(missing, 255u));
    }
    return bytes;
}

}  // namespace image
