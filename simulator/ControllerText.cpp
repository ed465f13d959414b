// What the control command shows of a controller: its status lines and its update record.
#include <cstdio>
#include <string>

#include "simulator/Controller.h"

namespace sim {
namespace {

// Gives 0x followed by at least digits uppercase hex digits; for example, Hex(5, 2) gives 0x05.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Line(const char* key, const std::string& value) { return std::string(key) + ": " + value + "\n"; }

// Reads at most size bytes and stops at the first zero, so a full 8-byte field with no terminator
// still shows all 8 bytes.
std::string CText(const uint8_t* bytes, size_t size) {
    std::string text;
    for (size_t i = 0; i < size && bytes[i]; ++i) text += static_cast<char>(bytes[i]);
    return text;
}

// A first byte of 0xFF marks an unset time. Otherwise the three bytes print as hours, minutes and
// seconds, two digits each.
std::string Clock(const uint8_t* bytes) {
    if (bytes[0] == 0xFF) return "not set";
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", bytes[0], bytes[1], bytes[2]);
    return text;
}

}  // namespace

std::string CSimController::StatusText() const {
    std::string text;
    text += Line("kind", std::to_string(Kind()));
    text += Line("family", std::to_string(family->number));
    text += Line("model", model);
    text += Line("type", type);
    text += Line("version", version);
    text += Line("crc", Hex(crc, 4));
    text += Line("mode", bootLoader ? "bootloader" : "application");
    text += Line("loader", std::to_string(family->loaderMajor) + "." + std::to_string(family->loaderMinor));
    // Shows "yes" only for a running, valid application that passed the loader's check, the same
    // condition as firmware status byte 14.
    text += Line("verified", !bootLoader && appValid && verified ? "yes" : "no");
    text += Line("records", std::to_string(loader.MainRecords()));
    text += Line("reportmode", std::to_string(reportMode));
    text += Line("accessmode", Hex(accessMode, 4));
    text += Line("operatingmode", std::to_string(operatingMode));
    text += Line("option", Hex(option, 4));
    text += Line("parameters", parameters.WordsValid() ? "valid" : "check word disagrees");
    text += Line("frequencytable", parameters.TableValid() ? "valid" : "check word disagrees");
    text += Line("dac", dacCalibrated ? "calibrated" : "not calibrated");
    text += Line("panelcalibration", panelCalibrated ? "done" : "not done");
    text += Line("channels", std::to_string(panel.Rows()) + "x" + std::to_string(panel.Columns()));
    text += Line("chips", std::to_string(chips.Count()));
    text += Line("chipcalibration", chips.CalibrationText());
    text += Line("panelfaults", panel.FaultText());
    text += Line("updaterecord", updateRecords.empty() ? "none" : "stored");
    text += Line("updaterecords", std::to_string(updateRecords.size()));
    return text;
}

std::string CSimController::UpdateRecordText(int n) const {
    if (updateRecords.empty()) return "no update record stored\n";
    // An index at or past the number of kept records is named back in the reply.
    if (n >= static_cast<int>(updateRecords.size())) return "no update record " + std::to_string(n) + "\n";
    // n counts the kept records, oldest first. After more than 64 records, the dropped ones can no
    // longer be reached.
    const auto& record = n < 0 ? updateRecords.back() : updateRecords[static_cast<size_t>(n)];
    const uint8_t* r = record.data();
    // Words are little-endian pairs; for example, bytes 0x34 0x12 at 2 and 3 give tag 0x1234.
    auto word = [r](size_t at) { return static_cast<unsigned>(r[at] | r[at + 1] << 8); };
    std::string bytes;
    // Each byte prints as two hex digits without the 0x prefix, separated by single spaces, with
    // none after the last.
    for (size_t i = 0; i < record.size(); ++i) bytes += Hex(r[i], 2).substr(2) + (i + 1 < record.size() ? " " : "");
    std::string text;
    text += Line("bytes", bytes);
    text += Line("tag", Hex(word(2), 4));
    text += Line("customer", Hex(word(4), 4));
    text += Line("device", Hex(word(6), 4));
    text += Line("model before", Hex(word(8), 4));
    text += Line("version before", Hex(word(10), 4));
    text += Line("model after", Hex(word(14), 4));
    text += Line("version after", Hex(word(16), 4));
    text += Line("after filled", Hex(word(18), 4));
    text += Line("suffix before", CText(r + 20, 8));
    text += Line("suffix after", CText(r + 28, 8));
    // The year is one byte counted from 2000. Month and day print without padding.
    text += Line("date", std::to_string(2000 + r[36]) + "-" + std::to_string(r[37]) + "-" + std::to_string(r[38]));
    text += Line("erase time", Clock(r + 39));
    text += Line("end time", Clock(r + 42));
    // Any status other than 0xFF, 1 or 0 prints as raw hex.
    text += Line("status", r[45] == 0xFF ? "under way" : r[45] == 1 ? "succeeded" : r[45] == 0 ? "failed" : Hex(r[45], 2));
    return text;
}

}  // namespace sim
