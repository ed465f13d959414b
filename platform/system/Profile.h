#pragma once
// INI profile files as the station PCs know them: "[Section]" headers and "key=value"
// lines, names matched without regard to case, values trimmed of surrounding blanks
// and of one pair of surrounding quotes. Lines that are neither a header nor a
// key=value line (comments, blank lines) never match anything.
//
// A file name without a folder lands in the per-user folder that stands in for the
// system folder (UserProfileFolder). Writes replace the file in one step, so a reader
// never sees a half-written file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// $XDG_CONFIG_HOME/tervex, else $HOME/.config/tervex. Not created by reading.
std::string UserProfileFolder();
// The path a profile call uses for `file`: as given when it names a folder,
// otherwise inside UserProfileFolder().
std::string ProfilePath(std::string_view file);

// Reads `key` of `section` into `value`, or `defaultValue` when the file, the section
// or the key is missing. What is read is cut to bufferSize - 1 characters, as a
// caller's buffer of bufferSize characters would hold it. Returns the length of
// `value` (0 for bufferSize 0).
uint32_t ReadProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                           std::string& value, uint32_t bufferSize, std::string_view file);

// Writes one key, keeping every other byte of the file; creates the key, the section
// and the file (and the per-user folder) when missing. Returns false when the file
// cannot be written, for names or values that cannot be stored on one line (line
// breaks, a '=' in the key, a ']' in the section, empty section or key names), and for
// names that would not read back as given (blanks at either end, a key starting with '[').
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view file);

// The section names in file order, as far as they fit a list of bufferSize characters
// in which every name ends with a NUL and the list with a second NUL. A name that
// would be cut by the end of the list is left out. Returns the characters the list
// uses without its final NUL (0 for a missing or unreadable file).
uint32_t ReadProfileSectionNames(std::vector<std::string>& names, uint32_t bufferSize, std::string_view file);

}  // namespace platform
