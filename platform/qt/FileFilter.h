#pragma once
// The open-file dialog's filter text as the station PCs read it: fields separated by
// '|', taken in pairs of description and patterns, up to the first empty description
// (the "||" that ends the list) or the end of the text. A pair cut off by the end of the
// text is dropped. Patterns inside one field are separated by ';'.
#include <string>
#include <string_view>
#include <vector>

namespace platform::qt {

struct FileFilterEntry {
    std::string description;
    std::string patterns;
    bool operator==(const FileFilterEntry&) const = default;
};

std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter);

// The single patterns of a pattern field: split at ';', blanks trimmed, empties dropped.
std::vector<std::string> SplitPatterns(std::string_view patterns);

}  // namespace platform::qt
