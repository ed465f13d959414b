#pragma once
// The 52-byte record that controllers of the 3500 and 6200 lines keep of their last
// firmware update: what ran before and after, when, and how it ended. 16-bit fields are
// little-endian. The helpers are plain functions so that every byte can be checked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "device/DeviceTypes.h"
#include "platform/system/LocalTime.h"
#include "update/image/ControllerFamily.h"

namespace engine {

using UpdateRecord = std::array<uint8_t, device::kUpdateRecordSize>;

// Field offsets.
constexpr size_t kRecordMagic = 2;           // 0x2295
constexpr size_t kRecordCustomer = 4;        // FindCustomerInTitle, 0xFFFF when none
constexpr size_t kRecordDeviceValue = 6;     // second 16-bit value of the device record
constexpr size_t kRecordModelBefore = 8;
constexpr size_t kRecordVersionBefore = 10;
constexpr size_t kRecordReserved = 12;       // 0xFFFF
constexpr size_t kRecordModelAfter = 14;
constexpr size_t kRecordVersionAfter = 16;
constexpr size_t kRecordAfterMark = 18;      // 0xFFFF once the after-update codes are in
constexpr size_t kRecordTextBefore = 20;     // 8 bytes, NUL-terminated
constexpr size_t kRecordTextAfter = 28;      // 8 bytes, NUL-terminated
constexpr size_t kRecordDate = 36;           // year - 2000, month, day
constexpr size_t kRecordEraseTime = 39;      // hour, minute, second
constexpr size_t kRecordEndTime = 42;        // hour, minute, second
constexpr size_t kRecordStatus = 45;
constexpr size_t kRecordTextSize = 8;

constexpr uint8_t kUpdateUnderWay = 0xFF;
constexpr uint8_t kUpdateSucceeded = 1;
constexpr uint8_t kUpdateFailed = 0;

// The program's title: the window title begins with it, and the customer code is looked
// for in it.
inline constexpr std::string_view kProgramTitle = "TervexAutoUpdate v2.2.9.5 For Orbis T2";

// Kinds whose record is built at each step, and the kinds it is sent to.
constexpr bool BuildsUpdateRecord(image::ControllerKind kind) {
    return kind == 3 || kind == 6 || kind == 7 || kind == 8 || (kind >= 10 && kind <= 17);
}
constexpr bool KeepsUpdateRecord(image::ControllerKind kind) {
    return kind == 3 || kind == 6 || kind == 7 || kind == 8;
}

void StoreWord(UpdateRecord& record, size_t offset, uint16_t value);
uint16_t RecordWord(const UpdateRecord& record, size_t offset);
// The text's first 7 characters and a NUL; the rest of the field is 0.
void StoreText(UpdateRecord& record, size_t offset, std::string_view text);
void StoreTime(UpdateRecord& record, size_t offset, const platform::LocalTime& time);

// Hexadecimal value of the first n letters and digits of text (others are skipped;
// a letter counts as its code minus 55); 0xFFFF when the text ends first.
uint16_t ParseHex16(std::string_view text, int n);
// Index of the first customer name that occurs in the title, -1 when none does.
int FindCustomerInTitle(std::string_view title = kProgramTitle);
// The report mode the final step sets depends on it: true from version 6.1 on.
bool IsWindows7OrLater(uint32_t major, uint32_t minor);
// The same for the running system.
bool IsWindows7OrLater();

// Fills one set of codes and the version suffix from the controller's names, by kind.
void ReadControllerCodes(UpdateRecord& record, image::ControllerKind kind, std::string_view modelName,
                         std::string_view versionName, size_t modelOffset, size_t versionOffset, size_t textOffset);
// A fresh record for a controller of `kind` with these names, at `now`.
UpdateRecord BuildUpdateRecord(image::ControllerKind kind, std::string_view modelName, std::string_view versionName,
                               uint16_t deviceValue, const platform::LocalTime& now);

}  // namespace engine
