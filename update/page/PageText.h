#pragma once
// Small text helpers of the update page. Texts are 8-bit; only ASCII letters change case.
#include <string>
#include <string_view>

namespace update_page {

std::string ToUpper(std::string_view text);
void MakeUpper(std::string& text);
bool Contains(std::string_view text, std::string_view part);
// The file name of a path: the part after its last '\' or '/', the whole text without one.
std::string_view FileNamePart(std::string_view path);
// A name buffer filled by the device library, read only up to its size.
std::string NameFromBuffer(const char* buffer, size_t size);

}  // namespace update_page
