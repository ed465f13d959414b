/*
 * Wraps the platform profile calls for one file path, and each call leaves its outcome in
 * lastResult for the caller to check afterwards.
 */
#include "update/settings/IniFile.h"

#include "platform/system/Profile.h"

CIniFile::CIniFile(std::string filePath) : path(std::move(filePath)) {}

std::vector<std::string>& CIniFile::GetSectionNames() {
    // lastResult takes the count the section-list read returns, narrowed to 32 bits.
    lastResult = static_cast<int32_t>(platform::ReadProfileSectionNames(sectionNames, kSectionListBufferSize, path));
    return sectionNames;
}

std::string CIniFile::ReadString(std::string_view section, std::string_view key) {
    std::string value;
    // The empty default means a missing key reads as an empty string.
    lastResult = static_cast<int32_t>(platform::ReadProfileString(section, key, "", value, kValueBufferSize, path));
    return value;
}

bool CIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    bool written = platform::WriteProfileString(section, key, value, path);
    lastResult = written ? 1 : 0;
    return written;
}
