#pragma once
// The boot loader's flash between an erase and the next reset: records stored by page
// and block as they are written, and the checksum check and the identity computed over
// what is stored, by the firmware identity rule (FIRMWARE-RULE.md beside this file).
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
    static constexpr int kBlocksPerMainPage = 32;

    void Erase();
    bool Erased() const { return erased; }
    // Takes one record; false when the flash was not erased, the check byte or the length
    // is wrong, the block does not exist, or the record does not lie after the last one
    // taken. `corrupt` flips a data bit after the check, as a bad transfer would.
    bool Download(uint8_t page, uint8_t block, uint8_t length, uint8_t checkByte, const uint8_t* data,
                  bool corrupt);
    bool CheckCRC(uint16_t checkLength, uint16_t checksum);
    // The firmware a reset would start: set only after a passing check since the erase.
    // `addSectionOne` adds extension section 1's sum to the reported check value.
    std::optional<FirmwareIdentity> VerifiedFirmware(bool addSectionOne) const;

    // Main records stored since the erase.
    size_t MainRecords() const;

private:
    struct Stored {
        uint8_t data[32];
        uint8_t checkByte;
        uint8_t length;
    };
    static uint16_t Address(uint8_t page, uint8_t block) { return static_cast<uint16_t>(page << 8 | block); }
    const Stored* At(uint8_t page, uint8_t block) const;
    uint16_t SectionSum(uint8_t page) const;
    size_t RecordsOnPage(uint8_t page) const;
    bool SectionsAsNamed() const;
    std::string Field(size_t offset, size_t size) const;

    bool erased = false;
    bool refused = false;  // a record was refused since the erase: no check passes
    bool passed = false;
    uint16_t checkedChecksum = 0;
    std::optional<uint16_t> lastAddress;
    int lastMainIndex = -1;  // blocks counted from page 0, block 0
    std::map<uint16_t, Stored> flash;  // by Address(page, block)
};

}  // namespace sim
