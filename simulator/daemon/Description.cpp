/*
 * Parses device descriptions: a controller as comma-separated key=value settings, another device
 * as hexadecimal VID:PID, and a description file of such items, one per line. ParseController sets
 * each field as it reads it, even if a later bad pair fails the call. LoadDescription appends as
 * it goes, so items from lines before a failing one are already in `description`.
 */
#include "simulator/daemon/Description.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sim {
namespace {

// Base 0 reads a value the way strtol does: '0x7C31' as hex, a leading 0 as octal, anything else
// as decimal. Empty text is refused before strtol, and any leftover character fails.
bool Number(const std::string& text, long& value, int base = 0) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, base);
    return *end == '\0';
}

// Only 'yes', '1' and 'true' turn a setting on; 'no' and every other word turn it off.
bool Flag(const std::string& text) { return text == "yes" || text == "1" || text == "true"; }

}  // namespace

bool ParseController(const std::string& text, ControllerSpec& spec, std::string& why) {
    std::stringstream pairs(text);
    std::string pair;
    while (std::getline(pairs, pair, ',')) {
        // Empty pieces, as in 'a=1,,b=2' or after a trailing comma, are skipped. An empty text
        // therefore leaves `spec` unchanged.
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            why = "expected key=value, got '" + pair + "'";
            return false;
        }
        // Only the first '=' splits the pair, so a value such as a lockkey may itself contain '='.
        // A key given twice keeps its last value.
        std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
        long n = 0;
        bool numeric = Number(value, n);
        // A family is accepted only when FindFamily knows the number. Unknown keys and
        // out-of-range numbers all end in the error branch.
        if (key == "family" && numeric && FindFamily(static_cast<int>(n))) spec.family = static_cast<int>(n);
        else if (key == "model") spec.model = value;
        else if (key == "version") spec.version = value;
        else if (key == "crc" && numeric && n >= 0 && n <= 0xFFFF) spec.crc = static_cast<uint16_t>(n);
        else if (key == "loader") spec.bootLoader = Flag(value);
        else if (key == "variant" && value == "31fc") spec.variant31FC = true;
        else if (key == "unknownkind") spec.unknownKind = Flag(value);
        else if (key == "lockkey") spec.lockKey = value;
        else if (key == "update") spec.updateSupported = Flag(value);
        else if (key == "chips" && numeric && n >= 0 && n <= 16) spec.chips = static_cast<int>(n);
        else if (key == "rows" && numeric && n > 0 && n <= 89) spec.rows = static_cast<int>(n);
        else if (key == "columns" && numeric && n > 0 && n <= 86) spec.columns = static_cast<int>(n);
        else {
            why = "bad controller setting '" + pair + "'";
            return false;
        }
    }
    return true;
}

bool ParseOther(const std::string& text, OtherDevice& other, std::string& why) {
    size_t colon = text.find(':');
    long vendor = 0, product = 0;
    // Both ids are read in base 16, so '1a' and '0x1A' give the same number. Each must lie in
    // 0..0xFFFF.
    if (colon == std::string::npos || !Number(text.substr(0, colon), vendor, 16) ||
        !Number(text.substr(colon + 1), product, 16) || vendor < 0 || vendor > 0xFFFF || product < 0 || product > 0xFFFF) {
        why = "expected VID:PID in hexadecimal, got '" + text + "'";
        return false;
    }
    other = {static_cast<uint16_t>(vendor), static_cast<uint16_t>(product)};
    return true;
}

bool LoadDescription(const std::string& path, BusDescription& description, std::string& why) {
    // A folder opens as an empty stream: it would serve the default controller unasked.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        why = path + " is a folder, not a description file";
        return false;
    }
    std::ifstream file(path);
    if (!file) {
        why = "cannot read " + path;
        return false;
    }
    std::string line;
    // `number` counts every line, including comments and blank lines, so the line number in a
    // message matches the file.
    for (int number = 1; std::getline(file, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::stringstream words(line);
        std::string item, value;
        if (!(words >> item)) continue;
        // Only the second word is read. With none, `value` stays empty, so a bare 'controller'
        // line adds a default controller.
        words >> value;
        bool ok = false;
        std::string problem;
        if (item == "controller") {
            ControllerSpec spec;
            ok = ParseController(value, spec, problem);
            if (ok) description.controllers.push_back(spec);
        } else if (item == "other") {
            OtherDevice other{};
            ok = ParseOther(value, other, problem);
            if (ok) description.others.push_back(other);
        } else if (item == "delay") {
            long ms = 0;
            ok = Number(value, ms, 10) && ms >= 0;
            if (ok) description.delayMs = static_cast<uint32_t>(ms);
            // Set whatever the outcome, but read only when ok is false.
            problem = "delay needs milliseconds";
        } else {
            problem = "unknown item '" + item + "'";
        }
        if (!ok) {
            why = path + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace sim
