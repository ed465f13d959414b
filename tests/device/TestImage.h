#pragma once
// Firmware images made the way the image tool makes them: an identity block in the first
// two main records, filler records after it, the check byte 0x55 plus the 32 data bytes,
// and the check length and checksum the boot loader will verify; block images also name
// their extension sections in the third main record.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testimage {

struct Record {
    uint8_t page = 0, block = 0, length = 32, check = 0;
    uint8_t data[32] = {};
};

struct Image {
    std::vector<Record> records;  // main records, then extension records
    uint16_t checkLength = 0;
    uint16_t checksum = 0;
};

inline uint8_t CheckByte(const Record& r) {
    uint8_t sum = 0x55;
    for (uint8_t b : r.data) sum = static_cast<uint8_t>(sum + b);
    return sum;
}

inline Image Make(const std::string& model, const std::string& version, const std::string& type, int mainRecords,
                  bool withIdentity = true) {
    Image image;
    uint8_t identity[64] = {};
    if (withIdentity) {
        std::memcpy(identity, "TVXIDENT", 8);
        std::memcpy(identity + 8, model.data(), model.size());
        std::memcpy(identity + 32, version.data(), version.size());
        std::memcpy(identity + 48, type.data(), type.size());
    }
    uint32_t sum = 0xAA55;
    for (int i = 0; i < mainRecords; ++i) {
        Record r;
        r.page = static_cast<uint8_t>(i / 32);
        r.block = static_cast<uint8_t>(i % 32);
        for (int b = 0; b < 32; ++b)
            r.data[b] = i < 2 ? identity[32 * i + b] : static_cast<uint8_t>(i * 31 + b * 7);
        r.check = CheckByte(r);
        for (uint8_t b : r.data) sum += b;
        image.records.push_back(r);
    }
    image.checkLength = static_cast<uint16_t>(mainRecords * 32);
    image.checksum = static_cast<uint16_t>(sum);
    return image;
}

inline uint16_t SectionSum(uint16_t sum, const Record& r) {
    sum = static_cast<uint16_t>(sum + r.page + r.block + r.check + r.length);
    for (uint8_t b : r.data) sum = static_cast<uint16_t>(sum + b);
    return sum;
}

// Adds extension sections 1 to 4 with these record counts on pages 0xE1 to 0xE4 and names
// them in the section table, main record 2, whose change the checksum follows.
inline void AddSections(Image& image, std::array<int, 4> counts) {
    Record& table = image.records.at(2);
    uint32_t checksum = image.checksum + 0u;
    for (uint8_t b : table.data) checksum -= b;
    std::memset(table.data, 0, sizeof table.data);
    std::memcpy(table.data, "TVXSECTS", 8);
    for (int k = 1; k <= 4; ++k) {
        uint16_t sum = 0xAA55;
        for (int i = 0; i < counts[k - 1]; ++i) {
            Record r;
            r.page = static_cast<uint8_t>(0xE0 + k);
            r.block = static_cast<uint8_t>(i);
            for (int b = 0; b < 32; ++b) r.data[b] = static_cast<uint8_t>(k * 50 + i * 3 + b);
            r.check = CheckByte(r);
            sum = SectionSum(sum, r);
            image.records.push_back(r);
        }
        uint8_t* entry = table.data + 8 + 4 * (k - 1);
        entry[0] = static_cast<uint8_t>(counts[k - 1]);
        entry[1] = static_cast<uint8_t>(counts[k - 1] >> 8);
        entry[2] = static_cast<uint8_t>(sum);
        entry[3] = static_cast<uint8_t>(sum >> 8);
    }
    table.check = CheckByte(table);
    for (uint8_t b : table.data) checksum += b;
    image.checksum = static_cast<uint16_t>(checksum);
}

// Adds one short record to extension section 1 (page 0xE1) and returns its section sum.
inline uint16_t AddSectionOneRecord(Image& image, uint8_t length) {
    Record r;
    r.page = 0xE1;
    r.length = length;
    for (int b = 0; b < length; ++b) r.data[b] = static_cast<uint8_t>(0x40 + b);
    r.check = CheckByte(r);
    image.records.push_back(r);
    return SectionSum(0xAA55, r);
}

}  // namespace testimage
