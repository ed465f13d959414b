#pragma once
// Access to one INI file, "TervexUpdate.ini" beside the update tool in practice.
// Owned by whoever creates it; the update page keeps one while it runs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CIniFile {
public:
    static constexpr uint32_t kValueBufferSize = 255;        // values keep at most 254 characters
    static constexpr uint32_t kSectionListBufferSize = 500;  // names beyond it are not seen

    explicit CIniFile(std::string filePath);

    // Empties sectionNames and fills it with the file's non-empty section names in
    // file order; an unreadable file gives an empty list.
    std::vector<std::string>& GetSectionNames();
    // The value of `key` in `section`, empty when missing; lastResult becomes the
    // number of characters read.
    std::string ReadString(std::string_view section, std::string_view key);
    // Writes one key, keeping the rest of the file; lastResult becomes 1 or 0.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

    std::string path;
    int32_t lastResult = 0;
    std::vector<std::string> sectionNames;
};
