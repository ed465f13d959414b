/*
 * Lays out the update record with small writers that put words, texts and times at fixed offsets.
 * ParseHex16 turns the controller's names into 16-bit codes. BuildUpdateRecord fills a fresh
 * record with the before-update codes, magic, customer, device value and date. Later steps, such
 * as the erase step, fill in the times.
 */
#include "update/engine/UpdateRecord.h"

#include <algorithm>

#include "device/ControllerFamilies.h"
#include "platform/system/OsVersion.h"
#include "update/image/CustomerNames.h"

namespace engine {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Low byte first: 0x2295 is stored as 0x95 and then 0x22.
void StoreWord(UpdateRecord& record, size_t offset, uint16_t value) {
    record[offset] = static_cast<uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t RecordWord(const UpdateRecord& record, size_t offset) {
    return static_cast<uint16_t>(record[offset] | record[offset + 1] << 8);
}

void StoreText(UpdateRecord& record, size_t offset, std::string_view text) {
    // A longer suffix is cut so that the field keeps its NUL.
    const size_t length = std::min(text.size(), kRecordTextSize - 1);
    // The whole 8-byte field is zeroed first, so a shorter text leaves nothing of an earlier one.
    std::fill_n(record.begin() + offset, kRecordTextSize, 0);
    std::copy_n(text.begin(), length, record.begin() + offset);
}

void StoreTime(UpdateRecord& record, size_t offset, const platform::LocalTime& time) {
    record[offset] = static_cast<uint8_t>(time.hour);
    record[offset + 1] = static_cast<uint8_t>(time.minute);
    record[offset + 2] = static_cast<uint8_t>(time.second);
}

uint16_t ParseHex16(std::string_view text, int n) {
    uint16_t value = 0;
    int accepted = 0;
    for (char c : text) {
        if (IsAsciiDigit(c))
            value = static_cast<uint16_t>(value * 16 + (c - 48));
        else if (IsAsciiLetter(c))
            value = static_cast<uint16_t>(value * 16 + (c - 55));
        else
            continue;
        // The value is returned once n characters are taken. Example: "3501-A" with n 4 gives
        // 0x3501, and the hyphen is never reached.
        if (++accepted == n) return value;
    }
    // Fewer than n letters and digits, an empty text included, give 0xFFFF.
    return 0xFFFF;
}

int FindCustomerInTitle(std::string_view title) {
    for (int code = 0; code < image::kCustomerCount; ++code) {
        const std::string_view name = image::CustomerNameTable[code];
        // Empty entries are skipped because an empty name would be found in every title. The
        // lowest matching index wins.
        if (!name.empty() && title.find(name) != std::string_view::npos) return code;
    }
    return -1;
}

// Example: 6.1 and 10.0 give true, 6.0 gives false.
bool IsWindows7OrLater(uint32_t major, uint32_t minor) { return major > 6 || (major == 6 && minor >= 1); }

bool IsWindows7OrLater() {
    platform::OsVersion version;
    // A failed version query counts as older than 6.1.
    return platform::GetOsVersion(version) && IsWindows7OrLater(version.major, version.minor);
}

void ReadControllerCodes(UpdateRecord& record, image::ControllerKind kind, std::string_view modelName,
                         std::string_view versionName, size_t modelOffset, size_t versionOffset, size_t textOffset) {
    // An application kind's model name carries the model code after the family prefix.
    const device::FamilyFacts* family = device::FamilyFactsByApplicationKind(kind);
    // A kind with no application family gets an empty text, and its model and version words are
    // left untouched.
    if (family == nullptr) {
        StoreText(record, textOffset, "");
        return;
    }
    const std::string_view prefix = family->modelPrefix;
    // The model word is written only when the prefix occurs in the name, and it is parsed from the
    // position equal to the prefix length. The min keeps substr in range for names shorter than
    // the prefix.
    if (modelName.find(prefix) != std::string_view::npos)
        StoreWord(record, modelOffset, ParseHex16(modelName.substr(std::min(prefix.size(), modelName.size())), 4));
    StoreWord(record, versionOffset, ParseHex16(versionName, 4));
    // The suffix keeps its hyphen: version "3501-AB" stores 0x3501 and "-AB". Without a hyphen the
    // text field is emptied.
    const size_t hyphen = versionName.find('-');
    StoreText(record, textOffset, hyphen == std::string_view::npos ? std::string_view() : versionName.substr(hyphen));
}

UpdateRecord BuildUpdateRecord(image::ControllerKind kind, std::string_view modelName, std::string_view versionName,
                               uint16_t deviceValue, const platform::LocalTime& now) {
    UpdateRecord record{};
    if (kind == 3 || kind == 14 || kind == 16 || kind == 7 || kind == 15) {
        // A boot loader has no firmware to name: its family's loader code stands in.
        StoreWord(record, kRecordModelBefore, kind == 7 || kind == 15 ? 0x62FF : 0x35FF);
        StoreWord(record, kRecordVersionBefore, 0);
        StoreText(record, kRecordTextBefore, "LOADER");
    } else {
        ReadControllerCodes(record, kind, modelName, versionName, kRecordModelBefore, kRecordVersionBefore,
                            kRecordTextBefore);
    }
    StoreWord(record, kRecordReserved, 0xFFFF);
    StoreWord(record, kRecordMagic, 0x2295);
    // A result of -1 (no customer) becomes 0xFFFF through the cast.
    StoreWord(record, kRecordCustomer, static_cast<uint16_t>(FindCustomerInTitle()));
    StoreWord(record, kRecordDeviceValue, deviceValue);
    // The year is stored as its offset from 2000, and only the low byte is kept.
    record[kRecordDate] = static_cast<uint8_t>((now.year - 2000) & 0xFF);
    record[kRecordDate + 1] = static_cast<uint8_t>(now.month);
    record[kRecordDate + 2] = static_cast<uint8_t>(now.day);
    // The +1 takes in the status byte, so bytes 39 to 45 (erase time, end time and status) all
    // read 0xFF, which is kUpdateUnderWay for the status.
    std::fill(record.begin() + kRecordEraseTime, record.begin() + kRecordStatus + 1, 0xFF);
    return record;
}

}  // namespace engine
