// The settings file as the update tool uses it: read whole by LoadSettings, then one key
// written back. Whatever the file holds, every key other than the written one must read
// as before the write, a refused write must leave the file byte for byte, and a plain
// value must read back as written.
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "fuzz/harnesses/Check.h"
#include "fuzz/harnesses/Harnesses.h"
#include "fuzz/harnesses/ProfileInput.h"
#include "fuzz/harnesses/ScratchFolder.h"
#include "update/settings/IniFile.h"
#include "update/settings/UpdateSettings.h"

namespace fuzz {
namespace {

// Bounds on the names tried, so one input stays quick.
constexpr std::size_t kMaxSections = 6;
constexpr std::size_t kMaxKeys = 10;

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

void AddName(std::vector<std::string>& names, std::string_view name, std::size_t limit)
{
    if (!name.empty() && names.size() < limit)
        names.emplace_back(name);
}

// Candidate names: what stands between brackets and before an equals sign, trimmed and
// as it stands. They only need to be worth asking for; a wrong guess reads as empty
// before and after alike.
struct Names {
    std::vector<std::string> sections, keys;
};

Names NamesIn(std::string_view file)
{
    Names names;
    for (std::size_t start = 0; start < file.size();) {
        std::size_t end = file.find('\n', start);
        if (end == std::string_view::npos)
            end = file.size();
        std::string_view line = file.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.starts_with('[') && trimmed.find(']') != std::string_view::npos) {
            const std::string_view name = trimmed.substr(1, trimmed.find(']') - 1);
            AddName(names.sections, TrimBlanks(name), kMaxSections);
            if (name != TrimBlanks(name))
                AddName(names.sections, name, kMaxSections);
        } else if (line.find('=') != std::string_view::npos) {
            const std::string_view name = line.substr(0, line.find('='));
            AddName(names.keys, TrimBlanks(name), kMaxKeys);
            if (name != TrimBlanks(name))
                AddName(names.keys, name, kMaxKeys);
        }
    }
    return names;
}

bool SameName(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values ReadAll(CIniFile& ini, const Names& names)
{
    Values values;
    for (const std::string& section : names.sections)
        for (const std::string& key : names.keys)
            values[{section, key}] = ini.ReadString(section, key);
    return values;
}

// A value that reads back exactly: no blanks or quotes at its ends, no line break.
bool IsPlain(std::string_view value)
{
    if (value.empty() || value.size() > CIniFile::kValueBufferSize - 1)
        return false;
    for (char c : value)
        if (c == '\r' || c == '\n')
            return false;
    auto edge = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    return !edge(value.front()) && !edge(value.back());
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void Profile(Input input)
{
    const ProfileInput split = SplitProfileInput(input);
    const std::string path = WriteScratchFile(
        kSettingsFileName, Input(reinterpret_cast<const uint8_t*>(split.file.data()), split.file.size()));
    CIniFile ini(path);
    UpdateSettings settings;
    LoadSettings(ini, settings);

    Names names = NamesIn(split.file);
    const std::size_t pairs = names.sections.size() * names.keys.size();
    std::string section = kSettingsSection, key = "PreLoadImageName";
    if (split.choice < pairs) {
        section = names.sections[split.choice / names.keys.size()];
        key = names.keys[split.choice % names.keys.size()];
    }
    names.sections.push_back(section);
    names.keys.push_back(key);

    const std::vector<std::string> sectionsBefore = ini.GetSectionNames();
    const Values before = ReadAll(ini, names);
    const std::string fileBefore = FileBytes(path);
    const bool written = ini.WriteString(section, key, split.value);
    const Values after = ReadAll(ini, names);

    for (const auto& [name, value] : before)
        if (!SameName(name.first, section) || !SameName(name.second, key))
            Check(after.at(name) == value, "writing one key changed another key");
    if (!written) {
        Check(FileBytes(path) == fileBefore, "a refused write changed the file");
        return;
    }
    if (IsPlain(split.value))
        Check(ini.ReadString(section, key) == split.value, "the written value does not read back");
    const std::vector<std::string> sectionsAfter = ini.GetSectionNames();
    Check(sectionsAfter.size() >= sectionsBefore.size() &&
              std::equal(sectionsBefore.begin(), sectionsBefore.end(), sectionsAfter.begin()),
          "writing one key changed the sections before it");
}

}  // namespace fuzz
