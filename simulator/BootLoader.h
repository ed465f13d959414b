#pragma once
// What the boot loader receives between an erase and the next reset, checked by the
// firmware identity rule (FIRMWARE-RULE.md beside this file).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace sim {

struct FirmwareIdentity {
    std::string model;    // empty: keep the controller's model and type
    std::string version;  // "NOID" when the image carries no identity block
    std::string type;
    uint16_t crc = 0;
};

class CBootLoader {
public:
    static constexpr uint8_t kFirstExtensionPage = 0xE0;
    static constexpr uint8_t kSectionOnePage = 0xE1;

    void Erase();
    bool Erased() const { return erased; }
    // Takes one record; false when the check byte or the length is wrong, or no erase
    // came before. `corrupt` flips a data bit after the check, as a bad transfer would.
    bool Download(uint8_t page, uint8_t block, uint8_t length, uint8_t checkByte, const uint8_t* data,
                  bool corrupt);
    bool CheckCRC(uint16_t checkLength, uint16_t checksum);
    // The firmware a reset would start: set only after a passing check since the erase.
    // `addSectionOne` adds extension section 1's sum to the reported check value.
    std::optional<FirmwareIdentity> VerifiedFirmware(bool addSectionOne) const;

    size_t MainRecords() const { return mainRecords; }
    size_t StoredRecords() const { return flash.size(); }

private:
    bool erased = false;
    bool passed = false;
    uint16_t checkedChecksum = 0;
    size_t mainRecords = 0;
    uint32_t mainSum = 0;
    uint16_t sectionOneSum = 0;
    std::array<uint8_t, 64> identity{};
    std::map<uint16_t, std::array<uint8_t, 32>> flash;  // by page << 8 | block
};

}  // namespace sim
