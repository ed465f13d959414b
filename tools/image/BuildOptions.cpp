/*
 * Turns the long options read off the command line into BuildOptions. ValueOptions maps each
 * value-taking option to a setter that stores the value and returns "" or a message, and
 * BuildOptionList builds the reader's option list from that same map plus the no-identity flag.
 * This way every name the reader hands to ParseBuildOptions has a setter. ParseBuildOptions
 * applies the options in the given order, stops at the first problem, then checks the rules that
 * span options and settles the family from the output file's extension.
 */
#include "tools/image/BuildOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>

namespace image {
namespace {

// Uses base 0, so "0x10" reads as 16 and "010" as 8. The text is refused on trailing characters,
// overflow (errno set by strtol) or a value outside [low, high].
std::optional<long> ParseNumber(const std::string& text, long low, long high)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 0);
    // strtol on "" parses nothing and leaves end at the terminator, so empty text needs its own
    // check.
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high)
        return std::nullopt;
    return value;
}

// Splits on commas and bounds each item to [0, high]. For example, "4,0,0,2" gives {4,0,0,2}.
// Empty text, or a trailing comma, yields an empty item and fails.
std::optional<std::vector<long>> ParseList(const std::string& text, long high)
{
    std::vector<long> values;
    for (std::size_t at = 0; at <= text.size();) {
        // With no comma left, find returns npos and the min clamps it to the end. The last item
        // then runs to the end, and at becomes size + 1, which ends the loop.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const auto value = ParseNumber(text.substr(at, comma - at), 0, high);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        at = comma + 1;
    }
    return values;
}

using Setter = std::function<std::string(BuildOptions&, const std::string&)>;

std::string Invalid(const char* option, const std::string& value)
{
    return std::string("invalid value \"") + value + "\" for " + option;
}

// Options taking a value; each setter returns "" or what is wrong.
const std::map<std::string, Setter>& ValueOptions()
{
    static const std::map<std::string, Setter> options = {
        {"output", [](BuildOptions& o, const std::string& v) { o.out = v; return std::string(); }},
        {"family", [](BuildOptions& o, const std::string& v) {
             // A number no family has leaves family null, which reports the value as invalid.
             const auto number = ParseNumber(v, 0, INT_MAX);
             o.family = number ? FamilyByNumber(static_cast<int>(*number)) : nullptr;
             o.familyGiven = true;
             return o.family ? std::string() : Invalid("--family", v);
         }},
        {"style", [](BuildOptions& o, const std::string& v) {
             // oldStyle is true only for "old". Any value other than "old" or "new" is refused.
             o.oldStyle = v == "old";
             return (v == "old" || v == "new") ? std::string() : Invalid("--style", v);
         }},
        {"model", [](BuildOptions& o, const std::string& v) { o.model = v; return std::string(); }},
        {"version", [](BuildOptions& o, const std::string& v) { o.version = v; return std::string(); }},
        {"header-model", [](BuildOptions& o, const std::string& v) {
             // Longer than 4 characters is refused; the header field holds 4 bytes.
             o.headerModel = v;
             return v.size() <= 4 ? std::string() : Invalid("--header-model", v);
         }},
        {"header-version", [](BuildOptions& o, const std::string& v) {
             o.headerVersion = v;
             return v.size() <= 4 ? std::string() : Invalid("--header-version", v);
         }},
        {"interface", [](BuildOptions& o, const std::string& v) {
             o.interfaceCode = v.empty() ? '\0' : v[0];
             return (v.size() == 1 && v.find_first_of("URIC") == 0) ? std::string() : Invalid("--interface", v);
         }},
        {"touch", [](BuildOptions& o, const std::string& v) {
             o.touchCode = v.empty() ? '\0' : v[0];
             return v.size() == 1 ? std::string() : Invalid("--touch", v);
         }},
        {"customer", [](BuildOptions& o, const std::string& v) {
             // "none" clears the code; the block header then carries 'X','X' in its place. Numbers
             // span signed 16 bits and reach the header as two's complement, so -1 becomes 0xFFFF.
             if (v == "none") {
                 o.customer.reset();
                 return std::string();
             }
             const auto code = ParseNumber(v, -32768, 32767);
             o.customer = code ? std::optional<int>(static_cast<int>(*code)) : std::nullopt;
             return code ? std::string() : Invalid("--customer", v);
         }},
        {"payload", [](BuildOptions& o, const std::string& v) { o.payloadFile = v; return std::string(); }},
        {"records", [](BuildOptions& o, const std::string& v) {
             // The count is bounded by the block capacity for every family.
             o.records = ParseNumber(v, 1, kBlockMainCapacity);
             return o.records ? std::string() : Invalid("--records", v);
         }},
        {"checksum", [](BuildOptions& o, const std::string& v) {
             // Accepts 0 to 0xFFFF in any base strtol takes, for example "0x1234".
             const auto value = ParseNumber(v, 0, 0xFFFF);
             o.checksum = value ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*value)) : std::nullopt;
             return value ? std::string() : Invalid("--checksum", v);
         }},
        {"sections", [](BuildOptions& o, const std::string& v) {
             // Each item is first bounded by section 2's capacity, then by its own section's
             // capacity, and exactly four are needed. For example, "4,0,0,0" passes, and "4,0,0"
             // fails on the count.
             o.sections = ParseList(v, kBlockSectionCapacity[1]);
             bool fits = o.sections && o.sections->size() == 4;
             for (int k = 0; fits && k < 4; ++k)
                 fits = (*o.sections)[k] <= kBlockSectionCapacity[k];
             return fits ? std::string() : Invalid("--sections", v) + " (at most 32,96,32,64 records)";
         }},
        {"dir-sections", [](BuildOptions& o, const std::string& v) {
             // Each section is bounded by kDirectorySectionRecords and the count by
             // kDirectorySectionCapacity. A failing list leaves the default sections in place.
             const auto list = ParseList(v, kDirectorySectionRecords);
             if (list)
                 o.directorySections = *list;
             return (list && list->size() <= kDirectorySectionCapacity) ? std::string() : Invalid("--dir-sections", v);
         }},
        {"dir-header-length", [](BuildOptions& o, const std::string& v) {
             // A signed 16-bit value; it reaches the header as the low 16 bits.
             const auto value = ParseNumber(v, -32768, 32767);
             o.directoryHeaderLength = value.value_or(0);
             return value ? std::string() : Invalid("--dir-header-length", v);
         }},
        {"seed", [](BuildOptions& o, const std::string& v) {
             // The setters that use it add small offsets (k, or 100 + j) to it before the cast to
             // 32 bits.
             const auto value = ParseNumber(v, 0, INT_MAX);
             o.seed = value.value_or(0);
             return value ? std::string() : Invalid("--seed", v);
         }},
    };
    return options;
}

}  // namespace

const std::vector<platform::KnownOption>& BuildOptionList()
{
    // Built once. The c_str pointers stay valid because they point into the keys of the
    // function-local static map, which is never changed. Only output gets the short letter 'o';
    // no-identity is listed by name alone.
    static const std::vector<platform::KnownOption> options = [] {
        std::vector<platform::KnownOption> list = {{"no-identity"}};
        for (const auto& [name, setter] : ValueOptions())
            list.push_back({name.c_str(), name == "output" ? 'o' : '\0', true});
        return list;
    }();
    return options;
}

std::string ParseBuildOptions(const std::vector<std::pair<std::string, std::string>>& given, BuildOptions& options)
{
    for (const auto& [name, value] : given) {
        // A flag with no value, so it has no setter in the map.
        if (name == "no-identity") {
            options.identity = false;
            continue;
        }
        // at() throws for a name missing from the map. The names here come from BuildOptionList,
        // which is built from that map.
        if (std::string problem = ValueOptions().at(name)(options, value); !problem.empty())
            return problem;
    }
    // These checks run after every option is applied, so the order of the options on the command
    // line does not matter to them.
    if (options.out.empty())
        return "-o/--output FILE is required";
    if (options.payloadFile && options.records)
        return "--payload and --records exclude each other";
    // The extension names the image's family and layout: the reader of that extension
    // is the one that must take the file.
    const ControllerFamily* named = FamilyByExtension(options.out);
    if (!named)
        return "\"" + options.out + "\" does not end in an image extension (.tvxp .34p .35p .62p .351p .621p .352p .622p)";
    // An explicit --family must agree with the extension. For example, naming one family while
    // writing a file with another family's extension is refused.
    if (!options.familyGiven)
        options.family = named;
    else if (named != options.family)
        return "--family " + std::to_string(options.family->number) + " images end in " +
               std::string(options.family->extension) + ", not as \"" + options.out + "\"";
    return {};
}

}  // namespace image
