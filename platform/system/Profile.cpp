#include "platform/system/Profile.h"

#include "platform/system/FileText.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// One line of a profile file. Offsets point into the file's text.
struct ProfileLine {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    size_t start = 0;       // first character of the line
    size_t contentEnd = 0;  // end of the line without its line break
    size_t end = 0;         // end of the line with its line break
    size_t nameStart = 0;   // where a key's name begins (after leading blanks)
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed
};

class CProfileText {
public:
    explicit CProfileText(std::string_view text) : text(text) {}

    // The next line, or false at the end of the text.
    bool Next(ProfileLine& line) {
        if (position >= text.size()) return false;
        line = {};
        line.start = position;
        size_t newline = text.find('\n', position);
        line.end = newline == std::string_view::npos ? text.size() : newline + 1;
        line.contentEnd = newline == std::string_view::npos ? text.size() : newline;
        if (line.contentEnd > line.start && text[line.contentEnd - 1] == '\r') --line.contentEnd;
        position = line.end;

        size_t contentStart = line.start;
        if (line.start == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") contentStart = 3;  // byte-order mark
        std::string_view content = text.substr(contentStart, line.contentEnd - contentStart);
        std::string_view trimmed = Trim(content);
        if (!trimmed.empty() && trimmed.front() == '[') {
            size_t close = trimmed.find(']');
            if (close != std::string_view::npos) {
                line.kind = ProfileLine::Kind::Section;
                line.name = Trim(trimmed.substr(1, close - 1));
            }
            return true;
        }
        size_t equals = content.find('=');
        if (equals != std::string_view::npos) {
            line.kind = ProfileLine::Kind::Key;
            line.name = Trim(content.substr(0, equals));
            line.nameStart = static_cast<size_t>(line.name.data() - text.data());
            line.value = Trim(content.substr(equals + 1));
        }
        return true;
    }

private:
    std::string_view text;
    size_t position = 0;
};

// Where a key stands, or where it would be added to its section.
struct KeyPlace {
    bool found = false;
    ProfileLine keyLine;
    bool sectionFound = false;
    size_t sectionInsertAt = 0;  // end of the section's last non-blank line
};

KeyPlace FindKey(std::string_view text, std::string_view section, std::string_view key) {
    KeyPlace place;
    CProfileText lines(text);
    ProfileLine line;
    bool inSection = false;
    bool inFirstSection = false;
    while (lines.Next(line)) {
        if (line.kind == ProfileLine::Kind::Section) {
            inSection = SameName(line.name, section);
            inFirstSection = inSection && !place.sectionFound;
            if (inFirstSection) {
                place.sectionFound = true;
                place.sectionInsertAt = line.end;
            }
            continue;
        }
        if (inSection && line.kind == ProfileLine::Kind::Key && SameName(line.name, key)) {
            place.found = true;
            place.keyLine = line;
            return place;
        }
        if (inFirstSection && !Trim(text.substr(line.start, line.contentEnd - line.start)).empty())
            place.sectionInsertAt = line.end;
    }
    return place;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string LineBreakOf(std::string_view text) {
    size_t newline = text.find('\n');
    if (newline != std::string_view::npos && (newline == 0 || text[newline - 1] != '\r')) return "\n";
    return "\r\n";
}

bool IsBareName(std::string_view file) { return file.find('/') == std::string_view::npos; }

// A name is read back trimmed, and a line that starts with '[' is never a key: names
// that would read back as another name, or not at all, are not written.
bool StorableName(std::string_view name) {
    return !name.empty() && Trim(name) == name && !HasLineBreak(name);
}

}  // namespace

std::string UserProfileFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/tervex";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/tervex";
}

std::string ProfilePath(std::string_view file) {
    if (!IsBareName(file)) return std::string(file);
    return UserProfileFolder() + "/" + std::string(file);
}

uint32_t ReadProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                           std::string& value, uint32_t bufferSize, std::string_view file) {
    value.clear();
    if (bufferSize == 0) return 0;
    std::string text;
    int error = 0;
    std::string_view found = defaultValue;
    KeyPlace place;
    if (ReadWholeFile(ProfilePath(file), text, error)) {
        place = FindKey(text, section, key);
        if (place.found) found = Unquote(place.keyLine.value);
    }
    value.assign(found.substr(0, bufferSize - 1));
    return static_cast<uint32_t>(value.size());
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view file) {
    if (!StorableName(section) || !StorableName(key) || HasLineBreak(value) || key.front() == '[' ||
        key.find('=') != std::string_view::npos || section.find(']') != std::string_view::npos)
        return false;

    std::string path = ProfilePath(file);
    std::string text;
    int error = 0;
    if (!ReadWholeFile(path, text, error)) {
        if (error != ENOENT) return false;  // never replace a file that could not be read
        if (IsBareName(file)) {
            std::error_code ignored;
            std::filesystem::create_directories(UserProfileFolder(), ignored);
        }
    }

    KeyPlace place = FindKey(text, section, key);
    std::string lineBreak = LineBreakOf(text);
    if (place.found) {
        // The key keeps its spelling and indentation; only its value changes.
        std::string replacement = std::string(place.keyLine.name) + "=" + std::string(value);
        text.replace(place.keyLine.nameStart, place.keyLine.contentEnd - place.keyLine.nameStart, replacement);
    } else {
        std::string entry = std::string(key) + "=" + std::string(value) + lineBreak;
        size_t at = place.sectionFound ? place.sectionInsertAt : text.size();
        if (!place.sectionFound) entry = "[" + std::string(section) + "]" + lineBreak + entry;
        // A last line without its line break gets one first; one that ends in a lone CR
        // (read as a cut CR LF) only its LF, or the CR would join that line's value.
        if (at > 0 && text[at - 1] != '\n') entry = (text[at - 1] == '\r' ? "\n" : lineBreak) + entry;
        text.insert(at, entry);
    }
    return ReplaceFile(path, text);
}

uint32_t ReadProfileSectionNames(std::vector<std::string>& names, uint32_t bufferSize, std::string_view file) {
    names.clear();
    std::string text;
    int error = 0;
    if (!ReadWholeFile(ProfilePath(file), text, error)) return 0;
    uint32_t used = 0;
    CProfileText lines(text);
    ProfileLine line;
    while (lines.Next(line)) {
        // An empty name cannot stand in a NUL-separated list: it would end it.
        if (line.kind != ProfileLine::Kind::Section || line.name.empty()) continue;
        uint64_t needed = uint64_t{used} + line.name.size() + 1;
        if (needed + 1 > bufferSize) break;
        names.emplace_back(line.name);
        used = static_cast<uint32_t>(needed);
    }
    return used;
}

}  // namespace platform
