#include "simulator/BootLoader.h"

#include <cstring>

namespace sim {
namespace {

constexpr uint16_t kSumStart = 0xAA55;

std::string Field(const std::array<uint8_t, 64>& block, size_t offset, size_t size) {
    const char* text = reinterpret_cast<const char*>(block.data() + offset);
    return std::string(text, strnlen(text, size));
}

}  // namespace

void CBootLoader::Erase() {
    *this = CBootLoader();
    erased = true;
    sectionOneSum = kSumStart;
}

bool CBootLoader::Download(uint8_t page, uint8_t block, uint8_t length, uint8_t checkByte, const uint8_t* data,
                           bool corrupt) {
    if (!erased || length > 32 || (length > 0 && !data)) return false;
    std::array<uint8_t, 32> record{};  // bytes not sent count as 0x00
    if (length > 0) std::memcpy(record.data(), data, length);
    uint8_t expected = 0x55;
    for (uint8_t b : record) expected = static_cast<uint8_t>(expected + b);
    if (expected != checkByte) return false;
    if (corrupt) record[0] ^= 0x01;

    flash[static_cast<uint16_t>(page << 8 | block)] = record;
    if (page < kFirstExtensionPage) {
        if (mainRecords < 2) std::memcpy(identity.data() + 32 * mainRecords, record.data(), 32);
        ++mainRecords;
        for (uint8_t b : record) mainSum += b;
    } else if (page == kSectionOnePage) {
        // The section sum covers the whole 36-byte image record: page, block, data, check, length.
        uint32_t sum = sectionOneSum + page + block + checkByte + length;
        for (uint8_t b : record) sum += b;
        sectionOneSum = static_cast<uint16_t>(sum);
    }
    passed = false;  // a record after a check needs a new check
    return true;
}

bool CBootLoader::CheckCRC(uint16_t checkLength, uint16_t checksum) {
    passed = erased && static_cast<uint16_t>(mainRecords * 32) == checkLength &&
             static_cast<uint16_t>(kSumStart + mainSum) == checksum;
    checkedChecksum = checksum;
    return passed;
}

std::optional<FirmwareIdentity> CBootLoader::VerifiedFirmware(bool addSectionOne) const {
    if (!passed) return std::nullopt;
    FirmwareIdentity firmware;
    firmware.crc = static_cast<uint16_t>(checkedChecksum + (addSectionOne ? sectionOneSum : 0));
    if (std::memcmp(identity.data(), "TVXIDENT", 8) != 0) {
        firmware.version = "NOID";
        return firmware;
    }
    firmware.model = Field(identity, 8, 24);
    firmware.version = Field(identity, 32, 16);
    firmware.type = Field(identity, 48, 16);
    return firmware;
}

}  // namespace sim
