/*
 * Simulates the boot loader's flash as a map of 32-byte records keyed by page and block. Erase
 * resets every member and enables Download, which checks each record's length, check byte, block
 * range and strictly rising address before storing it; any failure marks the flash refused.
 * CheckCRC sums main flash up to the last main block written and compares length and sum. If a
 * section table is stored, each extension page must also match it. VerifiedFirmware reports the
 * identity from blocks 0 and 1 of page 0 only while the last check passed with no download since.
 */
#include "simulator/BootLoader.h"

#include <cstring>
#include <iterator>

namespace sim {
namespace {

// Starting value of every sum here, the main-flash sum and each section sum, added before any
// byte.
constexpr uint16_t kSumStart = 0xAA55;
// Value counted for each byte of a main block never written: 32 of them per missing block in
// CheckCRC.
constexpr uint8_t kErasedByte = 0xFF;
// Only the first 8 bytes are compared, so the terminating zero of the literal is not part of the
// marker.
constexpr const char kIdentityMarker[] = "TVXIDENT";
constexpr const char kSectionTableMarker[] = "TVXSECTS";
constexpr uint8_t kSectionTableBlock = 2;  // on page 0, after the two identity blocks

// Little-endian: bytes 0x34, 0x12 give 0x1234.
uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

}  // namespace

void CBootLoader::Erase() {
    *this = CBootLoader();
    erased = true;
}

const CBootLoader::Stored* CBootLoader::At(uint8_t page, uint8_t block) const {
    auto it = flash.find(Address(page, block));
    return it == flash.end() ? nullptr : &it->second;
}

bool CBootLoader::Download(uint8_t page, uint8_t block, uint8_t length, uint8_t checkByte, const uint8_t* data,
                           bool corrupt) {
    // Without an erase nothing is stored and refused is not set either.
    if (!erased) return false;
    passed = false;  // a record after a check needs a new check
    Stored record{};  // bytes not sent count as 0x00
    // Lengths over 32 are refused, and a nonzero length needs data; bytes past the length stay
    // zero and still enter the check byte and every sum.
    bool ok = length <= 32 && (length == 0 || data);
    if (ok && length > 0) std::memcpy(record.data, data, length);
    // The check byte is 0x55 plus all 32 data bytes modulo 256, padding included: data 0x01, 0x02
    // with length 2 expect 0x58.
    uint8_t expected = 0x55;
    for (uint8_t b : record.data) expected = static_cast<uint8_t>(expected + b);
    // Extension pages have no block limit and do not move lastMainIndex.
    const bool main = page < kFirstExtensionPage;
    // The loader programs forward through the flash; a main page has 32 blocks.
    ok = ok && expected == checkByte && !(main && block >= kBlocksPerMainPage) &&
         (!lastAddress || Address(page, block) > *lastAddress);
    // Refused stays set until the next erase, so one bad record keeps every later CheckCRC from
    // passing.
    if (!ok) {
        refused = true;
        return false;
    }
    // The flip comes after validation, so the record is accepted but the later sums no longer
    // match what was sent.
    if (corrupt) record.data[0] ^= 0x01;
    record.checkByte = checkByte;
    record.length = length;
    flash[Address(page, block)] = record;
    lastAddress = Address(page, block);
    // Linear block index for CheckCRC: page 1, block 3 gives 35. Since addresses only rise, this
    // is the highest main block.
    if (main) lastMainIndex = page * kBlocksPerMainPage + block;
    return true;
}

size_t CBootLoader::MainRecords() const {
    size_t count = 0;
    // The page is the key's high byte.
    for (const auto& [address, record] : flash) count += (address >> 8) < kFirstExtensionPage ? 1 : 0;
    return count;
}

size_t CBootLoader::RecordsOnPage(uint8_t page) const {
    // Keys of one page run from Address(page, 0) to Address(page, 0xFF), so these bounds take
    // exactly its blocks.
    auto first = flash.lower_bound(Address(page, 0));
    auto end = flash.upper_bound(Address(page, 0xFF));
    return static_cast<size_t>(std::distance(first, end));
}

// 0xAA55 plus every record of the page rebuilt as page, block, data, check byte, length.
uint16_t CBootLoader::SectionSum(uint8_t page) const {
    uint32_t sum = kSumStart;
    for (auto it = flash.lower_bound(Address(page, 0)); it != flash.end() && (it->first >> 8) == page; ++it) {
        // Page and block numbers, check byte and length all count, so the same data at another
        // block changes the sum.
        sum += page + (it->first & 0xFF) + it->second.checkByte + it->second.length;
        for (uint8_t b : it->second.data) sum += b;
    }
    return static_cast<uint16_t>(sum);
}

// With a section table, each extension section holds what the table names and no other
// extension page holds anything.
bool CBootLoader::SectionsAsNamed() const {
    // No table, or a block 2 without the marker, imposes nothing.
    const Stored* table = At(0, kSectionTableBlock);
    if (!table || std::memcmp(table->data, kSectionTableMarker, 8) != 0) return true;
    for (int page = kFirstExtensionPage; page <= 0xFF; ++page) {
        const int section = page - kFirstExtensionPage;
        // Only sections 1 to 4 have entries; section 0 and pages past section 4 must hold no
        // records.
        const bool named = section >= 1 && section <= 4;
        // Section n's entry is at byte 8 + 4(n-1): a record count word, then a sum word. Section 2
        // reads bytes 12 to 15; for unnamed sections this pointer is never read.
        const uint8_t* entry = table->data + 8 + 4 * (section - 1);
        const size_t count = named ? Word(entry) : 0;
        if (RecordsOnPage(static_cast<uint8_t>(page)) != count) return false;
        if (named && SectionSum(static_cast<uint8_t>(page)) != Word(entry + 2)) return false;
    }
    return true;
}

bool CBootLoader::CheckCRC(uint16_t checkLength, uint16_t checksum) {
    // The check covers the main flash from page 0, block 0 to the last block written;
    // blocks never written read as erased bytes.
    const uint32_t blocks = static_cast<uint32_t>(lastMainIndex + 1);
    uint32_t sum = kSumStart;
    for (uint32_t i = 0; i < blocks; ++i) {
        const Stored* record =
            At(static_cast<uint8_t>(i / kBlocksPerMainPage), static_cast<uint8_t>(i % kBlocksPerMainPage));
        if (!record) {
            sum += 32u * kErasedByte;
            continue;
        }
        // Only data bytes count here; check byte and length do not.
        for (uint8_t b : record->data) sum += b;
    }
    // checkLength is the covered size in bytes: a last write at page 1, block 3 covers 36 blocks,
    // 1152 bytes. Length and sum compare on their low 16 bits.
    passed = erased && !refused && static_cast<uint16_t>(blocks * 32) == checkLength &&
             static_cast<uint16_t>(sum) == checksum && SectionsAsNamed();
    // Kept even after a failing check; VerifiedFirmware reads it only while passed is set.
    checkedChecksum = checksum;
    return passed;
}

std::string CBootLoader::Field(size_t offset, size_t size) const {
    // The block is offset / 32 and the start offset % 32. The fields used (8+24, 32+16, 48+16)
    // never cross a block.
    const Stored* record = At(0, static_cast<uint8_t>(offset / 32));
    const char* text = reinterpret_cast<const char*>(record->data + offset % 32);
    // strnlen stops at the first zero or at size, so a field filling its whole width needs no
    // terminator.
    return std::string(text, strnlen(text, size));
}

std::optional<FirmwareIdentity> CBootLoader::VerifiedFirmware(bool addSectionOne) const {
    if (!passed) return std::nullopt;
    FirmwareIdentity firmware;
    // The host-given checksum, plus section 1's sum when asked, wrapping at 16 bits.
    firmware.crc = static_cast<uint16_t>(checkedChecksum + (addSectionOne ? SectionSum(kSectionOnePage) : 0));
    const Stored* first = At(0, 0);
    // Without both identity blocks and the marker, model and type stay empty; crc is already set.
    if (!first || !At(0, 1) || std::memcmp(first->data, kIdentityMarker, 8) != 0) {
        firmware.version = "NOID";
        return firmware;
    }
    firmware.model = Field(8, 24);
    firmware.version = Field(32, 16);
    firmware.type = Field(48, 16);
    return firmware;
}

}  // namespace sim
