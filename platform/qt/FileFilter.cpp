/*
 * Splits filter text with one field reader. It uses '|' to read description and pattern pairs, and
 * ';' to read the patterns inside one field.
 */
#include "platform/qt/FileFilter.h"

namespace platform::qt {
namespace {

// The next field of `text` starting at `pos`; nothing when the text has ended.
bool NextField(std::string_view text, size_t& pos, std::string_view& field, char separator) {
    if (pos >= text.size()) return false;
    size_t end = text.find(separator, pos);
    if (end == std::string_view::npos) end = text.size();
    field = text.substr(pos, end - pos);
    // pos moves past the separator, so at the end it passes the text size and the next call
    // returns false. For example, with "a|b", "a" leaves pos 2, "b" leaves pos 4, and then reading
    // stops. A trailing separator yields no empty last field.
    pos = end + 1;
    return true;
}

std::string_view Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    // An all-blank field becomes empty and is then dropped by SplitPatterns.
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter) {
    std::vector<FileFilterEntry> entries;
    size_t pos = 0;
    std::string_view description;
    std::string_view patterns;
    while (NextField(filter, pos, description, '|') && !description.empty()) {
        // A description without a non-empty patterns field ends the list.
        if (!NextField(filter, pos, patterns, '|') || patterns.empty()) break;
        entries.push_back(FileFilterEntry{std::string(description), std::string(patterns)});
    }
    return entries;
}

std::vector<std::string> SplitPatterns(std::string_view patterns) {
    std::vector<std::string> result;
    size_t pos = 0;
    std::string_view field;
    while (NextField(patterns, pos, field, ';')) {
        if (std::string_view pattern = Trim(field); !pattern.empty()) result.emplace_back(pattern);
    }
    return result;
}

}  // namespace platform::qt
