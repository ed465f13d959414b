/*
 * Case, search and file-name helpers for the page's 8-bit texts; only ASCII letters change case.
 */
#include "update/engine/PageText.h"

#include <cstring>

namespace engine {

std::string ToUpper(std::string_view text) {
    std::string upper(text);
    MakeUpper(upper);
    return upper;
}

void MakeUpper(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string_view FileNamePart(std::string_view path) {
    size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// strnlen stops at the first NUL or at size, so an unterminated 8-byte buffer yields 8 characters.
std::string NameFromBuffer(const char* buffer, size_t size) { return std::string(buffer, strnlen(buffer, size)); }

}  // namespace engine
